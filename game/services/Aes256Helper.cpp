#include "services/Aes256Helper.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kPackedKeyChars = 44;
constexpr std::size_t kPackedIvChars = 24;

int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Wipes key material when it goes out of scope.
struct SecretBytes {
  std::vector<std::uint8_t> bytes;
  ~SecretBytes() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

SecretBytes DecodeSized(std::string_view text, std::string_view what, std::size_t size) {
  SecretBytes out{base64::Decode(text, what)};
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
  std::vector<std::uint8_t> out(input.size() + kIvBytes);
  int written = 0, last = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    throw std::runtime_error(encrypt ? "AES: encryption failed" : "cipherText: decryption failed");
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
    throw std::runtime_error(encrypt ? "AES: encryption failed"
                                     : "cipherText: decryption failed (wrong key or vector, or damaged data)");
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

namespace base64 {

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) v |= bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::vector<std::uint8_t> Decode(std::string_view text, std::string_view what) {
  auto fail = [&](const std::string& why) {
    return std::invalid_argument(std::string(what) + ": not valid Base64 (" + why + ")");
  };
  if (text.size() % 4 != 0) throw fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool lastGroup = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && lastGroup && k >= 2) {
        ++padding;
        v[k] = 0;
        continue;
      }
      if (padding > 0 || (v[k] = DecodeChar(c)) < 0) throw fail("unexpected character at " + std::to_string(i + k));
    }
    const std::uint32_t bits = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                               (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(bits));
  }
  return out;
}

}  // namespace base64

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
  SecretBytes plain{Run(false, cipher, keyBytes, ivBytes)};
  return std::string(plain.bytes.begin(), plain.bytes.end());
}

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

std::pair<std::string, std::string> Aes256Helper::DecryptKeyIV(std::string_view encryptedData,
                                                               std::string_view symmetricKey) {
  const std::string data(encryptedData.rbegin(), encryptedData.rend());
  std::string key, dropped, iv;
  std::size_t pos = 0;
  auto full = [&] {
    return key.size() >= kPackedKeyChars && dropped.size() >= symmetricKey.size() && iv.size() >= kPackedIvChars;
  };
  while (pos < data.size() && !full()) {
    if (key.size() < kPackedKeyChars && pos < data.size()) key += data[pos++];
    if (dropped.size() < symmetricKey.size() && pos < data.size()) dropped += data[pos++];
    if (iv.size() < kPackedIvChars && pos < data.size()) iv += data[pos++];
  }
  std::reverse(iv.begin(), iv.end());
  return {key, iv};
}
