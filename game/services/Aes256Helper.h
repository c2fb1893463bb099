#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/Base64.h"

// AES-256-CBC with PKCS#7 padding over UTF-8 texts. Keys and vectors are supplied by the
// caller and never kept.
class Aes256Helper {
 public:
  Aes256Helper() = delete;

  // `key`: Base64 of 32 bytes; `iv`: Base64 of 16 bytes. Wrong sizes or bad Base64 throw
  // std::invalid_argument naming the argument.
  static std::string Encrypt(std::string_view plainText, std::string_view key, std::string_view iv);
  // Also throws std::runtime_error when the data does not decrypt (wrong key, damaged data).
  static std::string Decrypt(std::string_view cipherText, std::string_view key, std::string_view iv);

  static std::string EncryptKeyIV(std::string_view key, std::string_view iv, std::string_view symmetricKey);
  // The inverse of EncryptKeyIV for a 44-character key and a 24-character vector.
  static std::pair<std::string, std::string> DecryptKeyIV(std::string_view encryptedData,
                                                          std::string_view symmetricKey);
};
