#pragma once

#include <cstddef>
#include <cstdint>

// Fills `out` from the system's cryptographic random source; throws std::runtime_error if it fails.
void RandomBytes(std::uint8_t* out, std::size_t n);
