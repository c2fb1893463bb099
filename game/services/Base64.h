#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 with "=" padding, over OpenSSL's block coder: the one implementation both the
// table reader and the AES helper use.
namespace base64 {

std::string Encode(std::span<const std::uint8_t> bytes);

struct Decoded {
  std::vector<std::uint8_t> bytes;
  std::string fault;  // empty when the text was valid; otherwise what was wrong, with its offset
};
// `skipWhiteSpace`: spaces, tabs and line breaks anywhere are ignored rather than refused.
Decoded TryDecode(std::string_view text, bool skipWhiteSpace);

// Strict: no white space; throws std::invalid_argument naming `what` otherwise.
std::vector<std::uint8_t> Decode(std::string_view text, std::string_view what);

}  // namespace base64
