/*
 * Encrypts texts with AES-256-CBC into Base64 and back, and weaves a key and a vector, both as
 * text, into one string. Encrypt and Decrypt first pass key and vector through DecodeSized, which
 * settles their length, then give the raw bytes to Run, the one place that drives the cipher.
 * EncryptKeyIV and DecryptKeyIV only rearrange characters. Nothing is kept between calls.
 */
#include "services/Aes256Helper.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;
// Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups, so 44
// characters, and 16 bytes make 6 groups, so 24.
constexpr std::size_t kPackedKeyChars = 44;
constexpr std::size_t kPackedIvChars = 24;

// Wipes key material when it goes out of scope.
struct SecretBytes {
  std::vector<std::uint8_t> bytes;
  ~SecretBytes() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

SecretBytes DecodeSized(std::string_view text, std::string_view what, std::size_t size) {
  SecretBytes out{base64::Decode(text, what)};
  // OpenSSL takes key and vector as bare pointers and reads 32 and 16 bytes whatever their length,
  // so a short one has to be stopped here.
  if (out.bytes.size() != size)
    throw std::invalid_argument(std::string(what) + ": expected Base64 of " + std::to_string(size) + " bytes, got " +
                                std::to_string(out.bytes.size()) + " bytes");
  return out;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::vector<std::uint8_t> Run(bool encrypt, std::span<const std::uint8_t> input, const SecretBytes& key,
                              const SecretBytes& iv) {
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("AES: could not create a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.bytes.data(), encrypt ? 1 : 0) != 1)
    throw std::runtime_error("AES: could not set up the cipher");
  // Padding adds 1 to 16 bytes, so one extra block is always room enough: 5 bytes become 16, and
  // 16 become 32.
  std::vector<std::uint8_t> out(input.size() + kIvBytes);
  int written = 0, last = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    throw std::runtime_error(encrypt ? "AES: encryption failed" : "cipherText: decryption failed");
  // Encrypting writes the padded last block here. Decrypting checks and strips the padding here,
  // so damaged data can pass the update and still fail at this step.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
    throw std::runtime_error(encrypt ? "AES: encryption failed"
                                     : "cipherText: decryption failed (wrong key or vector, or damaged data)");
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::string Aes256Helper::Encrypt(std::string_view plainText, std::string_view key, std::string_view iv) {
  const SecretBytes keyBytes = DecodeSized(key, "key", kKeyBytes);
  const SecretBytes ivBytes = DecodeSized(iv, "iv", kIvBytes);
  const auto* data = reinterpret_cast<const std::uint8_t*>(plainText.data());
  return base64::Encode(Run(true, {data, plainText.size()}, keyBytes, ivBytes));
}

std::string Aes256Helper::Decrypt(std::string_view cipherText, std::string_view key, std::string_view iv) {
  const SecretBytes keyBytes = DecodeSized(key, "key", kKeyBytes);
  const SecretBytes ivBytes = DecodeSized(iv, "iv", kIvBytes);
  const std::vector<std::uint8_t> cipher = base64::Decode(cipherText, "cipherText");
  // The decrypted bytes are wiped on return; the string handed back is the caller's own copy.
  SecretBytes plain{Run(false, cipher, keyBytes, ivBytes)};
  return std::string(plain.bytes.begin(), plain.bytes.end());
}

// Takes one character in turn from the key, the symmetric key and the reversed vector, skipping a
// text that has run out, then reverses the whole. Key "ABC", symmetric key "x" and vector "12"
// give "Ax2B1C", returned as "C1B2xA".
std::string Aes256Helper::EncryptKeyIV(std::string_view key, std::string_view iv, std::string_view symmetricKey) {
  const std::string reversedIv(iv.rbegin(), iv.rend());
  const std::size_t n = std::max({key.size(), symmetricKey.size(), reversedIv.size()});
  std::string out;
  out.reserve(key.size() + symmetricKey.size() + reversedIv.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < key.size()) out += key[i];
    if (i < symmetricKey.size()) out += symmetricKey[i];
    if (i < reversedIv.size()) out += reversedIv[i];
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Undoes the reversal, then deals the characters out in the same turn order. The fixed key and
// vector sizes and the length of symmetricKey tell when each text has run out.
std::pair<std::string, std::string> Aes256Helper::DecryptKeyIV(std::string_view encryptedData,
                                                               std::string_view symmetricKey) {
  const std::string data(encryptedData.rbegin(), encryptedData.rend());
  std::string key, dropped, iv;
  std::size_t pos = 0;
  auto full = [&] {
    return key.size() >= kPackedKeyChars && dropped.size() >= symmetricKey.size() && iv.size() >= kPackedIvChars;
  };
  while (pos < data.size() && !full()) {
    // The end is tested before each character because the data can stop in the middle of a round;
    // the parts then come back shorter.
    if (key.size() < kPackedKeyChars && pos < data.size()) key += data[pos++];
    if (dropped.size() < symmetricKey.size() && pos < data.size()) dropped += data[pos++];
    if (iv.size() < kPackedIvChars && pos < data.size()) iv += data[pos++];
  }
  std::reverse(iv.begin(), iv.end());
  return {key, iv};
}
