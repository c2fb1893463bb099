// The browser build's Base64, without OpenSSL: the same checks and messages as the desktop's
// (game/services/Base64.cpp), with the block coding written out.
#include "services/Base64.h"

#include <stdexcept>

namespace base64 {

namespace {

// A character's index here is its six-bit value; Value() is the inverse, so the two must change
// together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for "=" too, so TryDecode has to handle padding before it calls this.
int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // The bytes fill the 24-bit block from the top and absent ones stay zero: a lone 0x4D gives
    // the values 19 and 16, then padding, "TQ==".
    std::uint32_t block = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) block |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) block |= bytes[i + 2];
    out += kAlphabet[(block >> 18) & 63];
    out += kAlphabet[(block >> 12) & 63];
    out += n > 1 ? kAlphabet[(block >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[block & 63] : '=';
  }
  return out;
}

// Bad input is reported through fault, with bytes left empty, since decoding starts only after
// every check. Empty text passes with no bytes. Offsets in the messages count skipped white space.
Decoded TryDecode(std::string_view text, bool skipWhiteSpace) {
  Decoded result;
  std::vector<int> values;
  values.reserve(text.size());
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (skipWhiteSpace && IsWhiteSpace(c)) continue;
    if (c == '=') {
      ++padding;
      // The zero holds the place in its group, so padding counts towards the multiple of 4.
      values.push_back(0);
      continue;
    }
    const int v = Value(c);
    if (v < 0) {
      result.fault = "got a character outside the Base64 alphabet at offset " + std::to_string(i);
      return result;
    }
    if (padding > 0) {
      result.fault = "got data after the \"=\" padding at offset " + std::to_string(i);
      return result;
    }
    values.push_back(v);
  }
  if (values.size() % 4 != 0) {
    result.fault = "got " + std::to_string(values.size()) + " Base64 characters, not a multiple of 4";
    return result;
  }
  if (padding > 2) {
    result.fault = "got " + std::to_string(padding) + " padding characters, at most 2 are allowed";
    return result;
  }
  result.bytes.reserve(values.size() / 4 * 3);
  // The length check above keeps values[i + 3] in range.
  for (std::size_t i = 0; i < values.size(); i += 4) {
    const std::uint32_t block =
        static_cast<std::uint32_t>(values[i]) << 18 | static_cast<std::uint32_t>(values[i + 1]) << 12 |
        static_cast<std::uint32_t>(values[i + 2]) << 6 | static_cast<std::uint32_t>(values[i + 3]);
    result.bytes.push_back(static_cast<std::uint8_t>(block >> 16));
    result.bytes.push_back(static_cast<std::uint8_t>(block >> 8));
    result.bytes.push_back(static_cast<std::uint8_t>(block));
  }
  // Each "=" stands for one absent byte: "TQ==" decodes to 4D 00 00 and loses two. Padding means
  // at least one group, so the size can't go below zero.
  result.bytes.resize(result.bytes.size() - padding);
  return result;
}

// Strict form: white space is a fault, and any fault throws, prefixed with what.
std::vector<std::uint8_t> Decode(std::string_view text, std::string_view what) {
  Decoded decoded = TryDecode(text, false);
  if (!decoded.fault.empty())
    throw std::invalid_argument(std::string(what) + ": not valid Base64 (" + decoded.fault + ")");
  // A member isn't moved implicitly on return; without std::move the vector would be copied.
  return std::move(decoded.bytes);
}

}  // namespace base64
