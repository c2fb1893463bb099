#pragma once

#include <filesystem>

// White, tintable UI shapes and icons in Images/UI/.
void generateUi(const std::filesystem::path& out);
