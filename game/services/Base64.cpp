#include "services/Base64.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace base64 {

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text may be key material: the working copy is wiped however decoding ends.
struct WipedText {
  std::string text;
  ~WipedText() {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  }
};

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  // EVP_EncodeBlock writes the padded text and a terminating NUL.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

Decoded TryDecode(std::string_view text, bool skipWhiteSpace) {
  Decoded result;
  // EVP_DecodeBlock wants one unbroken run of whole quads, does not judge padding and counts
  // padding as zero bytes, so the text is checked and the padding taken off here.
  WipedText wiped;
  std::string& quads = wiped.text;
  quads.reserve(text.size());
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (skipWhiteSpace && IsWhiteSpace(c)) continue;
    if (c == '=') {
      ++padding;
    } else if (!IsLetter(c)) {
      result.fault = "got a character outside the Base64 alphabet at offset " + std::to_string(i);
      return result;
    } else if (padding > 0) {
      result.fault = "got data after the \"=\" padding at offset " + std::to_string(i);
      return result;
    }
    quads += c;
  }
  if (quads.size() % 4 != 0) {
    result.fault = "got " + std::to_string(quads.size()) + " Base64 characters, not a multiple of 4";
    return result;
  }
  if (padding > 2) {
    result.fault = "got " + std::to_string(padding) + " padding characters, at most 2 are allowed";
    return result;
  }
  std::vector<std::uint8_t> bytes(quads.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(quads.data()),
                                      static_cast<int>(quads.size()));
  if (decoded < 0) {
    result.fault = "OpenSSL could not decode it";
    return result;
  }
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  result.bytes = std::move(bytes);
  return result;
}

std::vector<std::uint8_t> Decode(std::string_view text, std::string_view what) {
  Decoded decoded = TryDecode(text, false);
  if (!decoded.fault.empty())
    throw std::invalid_argument(std::string(what) + ": not valid Base64 (" + decoded.fault + ")");
  return std::move(decoded.bytes);
}

}  // namespace base64
