#pragma once

#include <filesystem>

// The card faces atlas (Images/Atlas/UICard.png + .json) and the card back.
void generateCards(const std::filesystem::path& out);
