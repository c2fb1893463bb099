#include "data/TableReader.h"

#include <openssl/evp.h>

#include "data/TableLoadError.h"
#include "data/TableSettings.h"
#include "engine/core/Engine.h"

namespace BaseTable {

namespace {

bool IsBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string DecodeBase64(std::string_view text, std::string_view file) {
  auto fail = [&](const std::string& expected) -> TableLoadError {
    return TableLoadError(std::string(file), {}, "expected Base64 text, " + expected);
  };
  // EVP_DecodeBlock wants one unbroken run of whole quads and does not judge padding itself.
  std::string quads;
  quads.reserve(text.size());
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
    } else if (!IsBase64Letter(c)) {
      throw fail("got a character outside the Base64 alphabet at offset " + std::to_string(i));
    } else if (padding > 0) {
      throw fail("got data after the \"=\" padding at offset " + std::to_string(i));
    }
    quads += c;
  }
  if (quads.size() % 4 != 0)
    throw fail("got " + std::to_string(quads.size()) + " Base64 characters, not a multiple of 4");
  if (padding > 2) throw fail("got " + std::to_string(padding) + " padding characters, at most 2 are allowed");

  std::string bytes(quads.size() / 4 * 3, '\0');
  const int decoded =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(quads.data()), static_cast<int>(quads.size()));
  if (decoded < 0) throw fail("which OpenSSL could not decode");
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

std::optional<std::string> TableReader::Read(std::string_view name) const {
  std::optional<std::string> text = engine::Resources().LoadText(name);
  if (!text || !TableSettings::useBase64) return text;
  return DecodeBase64(*text, name);
}

}  // namespace BaseTable
