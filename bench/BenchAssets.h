#pragma once

#include <filesystem>

// Asset folders the benchmarks make beside the built ones, and the tables they load from them.
namespace bench_assets {

// Forgets every loaded table, so the next start reads the folder it is given.
void ForgetTables();

// Links `to` to the file `from` (hard links need the same file system), or copies it.
void Link(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes `dir` a copy of the built assets, every file linked, but for BaseTable.json, which the
// caller writes.
void LinkBuiltAssetsExceptTable(const std::filesystem::path& dir);

}  // namespace bench_assets
