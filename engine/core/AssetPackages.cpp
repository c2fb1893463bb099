/*
 * Tracks which packages are still downloading and which resource paths wait on them. Add maps
 * paths to a package index, and MarkArrived removes those entries, so a path that is not in the
 * map counts as available. Lookups by path go through BringingIndex, whose -1 becomes a null
 * package.
 */
#include "engine/core/AssetPackages.h"

#include <algorithm>

namespace engine {

namespace {
// "Images/Illust/illust_201.jpg" -> "Images/Illust/illust_201": the store names resources
// without the extension it finds. Only the last part's last dot counts.
std::string_view ResourcePath(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  // Dots in folder names and a dot at the very start are not extensions: "a.b/c" stays whole.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) || dot == 0) return file;
  return file.substr(0, dot);
}
}  // namespace

int AssetPackages::Add(std::string name, std::uint64_t bytes, std::vector<std::string> files) {
  const int index = static_cast<int>(packages_.size());
  for (const std::string& file : files) {
    const std::string_view path = ResourcePath(file);
    // try_emplace leaves an existing entry alone, which keeps a shared file with its first
    // package.
    if (!path.empty()) bringing_.try_emplace(std::string(path), index);
  }
  packages_.push_back(Package{std::move(name), bytes, 0, false, std::move(files)});
  return index;
}

const AssetPackages::Package* AssetPackages::package(int index) const {
  if (index < 0 || index >= static_cast<int>(packages_.size())) return nullptr;
  return &packages_[static_cast<std::size_t>(index)];
}

void AssetPackages::SetReceived(int package, std::uint64_t bytes) {
  if (package < 0 || package >= static_cast<int>(packages_.size())) return;
  Package& p = packages_[static_cast<std::size_t>(package)];
  // Late progress reports cannot lower the full count set on arrival.
  if (!p.arrived) p.received = std::min(bytes, p.bytes);
}

void AssetPackages::MarkArrived(int package) {
  if (package < 0 || package >= static_cast<int>(packages_.size())) return;
  Package& p = packages_[static_cast<std::size_t>(package)];
  // A repeated call must not raise arrivals_ again.
  if (p.arrived) return;
  p.arrived = true;
  p.received = p.bytes;
  std::erase_if(bringing_, [package](const auto& entry) { return entry.second == package; });
  ++arrivals_;
}

int AssetPackages::BringingIndex(std::string_view path) const {
  auto found = bringing_.find(path);
  return found == bringing_.end() ? -1 : found->second;
}

const AssetPackages::Package* AssetPackages::Bringing(std::string_view path) const {
  return package(BringingIndex(path));
}

float AssetPackages::Progress(std::string_view path) const {
  const Package* p = Bringing(path);
  if (!p) return 1.f;
  // Avoids dividing by zero: a package of unknown size stays at 0 until it arrives and its paths
  // leave the map.
  if (p->bytes == 0) return 0.f;
  return static_cast<float>(static_cast<double>(p->received) / static_cast<double>(p->bytes));
}

void AssetPackages::Hurry(std::string_view path) { HurryPackage(BringingIndex(path)); }

void AssetPackages::HurryPackage(int package) {
  // The parameter hides the method of the same name, hence this->.
  const Package* p = this->package(package);
  if (p && !p->arrived && hurry_) hurry_(package);
}

}  // namespace engine
