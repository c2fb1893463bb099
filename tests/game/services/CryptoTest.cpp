/*
 * Checks the hashing, number masking, AES-256-CBC text encryption, key and IV packing, and random
 * helpers. Fixed reference answers pin the output format, and round trips show that each
 * decrypting or unpacking call undoes its partner. Bad arguments are expected as
 * std::invalid_argument, while a failed decryption is a std::runtime_error. The random helpers
 * have no fixed answer, so their tests look at sizes, bounds and spread, with margins wide enough
 * that chance failures are negligible.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "services/Aes256Helper.h"
#include "services/Utils.h"

namespace {

// Bytes 0..31 and 15..0; test values only.
constexpr const char* kKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
// The Base64 lengths of these two constants, 44 and 24 characters, are used as numbers in the
// packing round trip. The bad-input table also swaps them to get a key or IV of the wrong size.
constexpr const char* kIv = "Dw4NDAsKCQgHBgUEAwIBAA==";

struct HashCase {
  const char* text;
  const char* expected;
};

TEST(CryptoMd5, GivesLowerCaseHexOfKnownDigests) {
  for (const HashCase& c :
       {HashCase{"", "d41d8cd98f00b204e9800998ecf8427e"}, HashCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        HashCase{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"}}) {
    const std::string got = Utils::GetMD5Hash(c.text);
    EXPECT_EQ(got, c.expected) << "for \"" << c.text << "\" expected " << c.expected << ", got " << got;
  }
}

TEST(CryptoXor, DecryptedNumberUndoesEncryptedNumber) {
  struct Case {
    int value, key;
  };
  // XOR with the same key undoes itself for every int, including the extremes and negative values:
  // -1 ^ 7 is -8, and -8 ^ 7 is -1 again.
  for (const Case& c : {Case{0, 0}, Case{12345, 0x5A5A5A5A}, Case{-1, 7}, Case{INT_MIN, INT_MAX}, Case{42, -42}}) {
    const int masked = Utils::EncryptedNumber(c.value, c.key);
    EXPECT_EQ(masked, c.value ^ c.key) << "expected " << (c.value ^ c.key) << ", got " << masked;
    const int back = Utils::DecryptedNumber(masked, c.key);
    EXPECT_EQ(back, c.value) << "expected " << c.value << ", got " << back << " (key " << c.key << ")";
  }
}

struct AesVector {
  const char* name;
  const char* plain;
  const char* cipher;  // from `openssl enc -aes-256-cbc -K 0001..1f -iv 0f0e..00 | base64`
};
void PrintTo(const AesVector& v, std::ostream* os) { *os << v.name; }

class AesKnownAnswer : public ::testing::TestWithParam<AesVector> {};

// Both directions start from the table, so an error that encryption and decryption share would
// still show, which a round trip alone could miss.
TEST_P(AesKnownAnswer, EncryptsToTheReferenceAndBack) {
  const AesVector& v = GetParam();
  const std::string cipher = Aes256Helper::Encrypt(v.plain, kKey, kIv);
  EXPECT_EQ(cipher, v.cipher) << "expected " << v.cipher << ", got " << cipher;
  const std::string plain = Aes256Helper::Decrypt(v.cipher, kKey, kIv);
  EXPECT_EQ(plain, v.plain) << "expected \"" << v.plain << "\", got \"" << plain << "\"";
}

// Padding is added even when the text fills its block: the 16-byte message becomes 32 bytes of
// cipher text, which is 44 Base64 characters. The accented letter and the tick take several bytes
// each, so that case checks that bytes and not characters are encrypted.
INSTANTIATE_TEST_SUITE_P(Aes, AesKnownAnswer,
                         ::testing::Values(AesVector{"Empty", "", "2vAVsV0lVEqVELhPttlO/Q=="},
                                           AesVector{"Short", "Veyrin", "Ch2/wS2m+30cACUBuZV8Xw=="},
                                           AesVector{"FullBlockAddsAPaddingBlock", "sixteen byte msg",
                                                     "YIrXe5ENjqLkhs931shAlp7BjYzHia01rQz8PqRE+dM="},
                                           AesVector{"Utf8", "h\xC3\xA9llo \xE2\x9C\x93", "WIIwQVf+ROlwWONmuBxFLA=="}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(AesRoundTrip, LongTextComesBack) {
  std::string text;
  // 1000 characters make 62 full blocks and 8 bytes over, so this covers a long chain of blocks as
  // well as a part-filled last one.
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  const std::string back = Aes256Helper::Decrypt(Aes256Helper::Encrypt(text, kKey, kIv), kKey, kIv);
  EXPECT_EQ(back, text) << "expected the 1000-character text back, got " << back.size() << " characters";
}

struct BadInput {
  const char* name;
  const char* key;
  const char* iv;
  const char* mentions;
};
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

class AesBadKeyOrIv : public ::testing::TestWithParam<BadInput> {};

// The cipher text given to Decrypt is the valid one from the "Short" vector, so the key or IV is
// the sole argument that can be refused. ADD_FAILURE does not throw, so the other direction still
// runs after a miss.
TEST_P(AesBadKeyOrIv, IsRefusedNamingTheArgument) {
  const BadInput& b = GetParam();
  for (bool encrypt : {true, false}) {
    try {
      if (encrypt)
        Aes256Helper::Encrypt("x", b.key, b.iv);
      else
        Aes256Helper::Decrypt("Ch2/wS2m+30cACUBuZV8Xw==", b.key, b.iv);
      ADD_FAILURE() << "expected std::invalid_argument mentioning \"" << b.mentions << "\", got no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos)
          << "expected a message mentioning \"" << b.mentions << "\", got \"" << e.what() << "\"";
    }
  }
}

// Two kinds of refusal are kept apart: text that decodes to the wrong number of bytes reports that
// number, and text that does not decode is called not valid Base64. KeyBadLength is kKey without
// its final "=", so it has 43 characters.
INSTANTIATE_TEST_SUITE_P(
    Aes, AesBadKeyOrIv,
    ::testing::Values(
        BadInput{"KeyOf31Bytes", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==", kIv,
                 "key: expected Base64 of 32 bytes, got 31"},
        BadInput{"KeyOf16Bytes", kIv, kIv, "key: expected Base64 of 32 bytes, got 16"},
        BadInput{"IvOf32Bytes", kKey, kKey, "iv: expected Base64 of 16 bytes, got 32"},
        BadInput{"EmptyIv", kKey, "", "iv: expected Base64 of 16 bytes, got 0"},
        BadInput{"KeyNotBase64", "!!!!AwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", kIv, "key: not valid Base64"},
        BadInput{"KeyBadLength", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8", kIv, "key: not valid Base64"},
        BadInput{"IvPaddingInTheMiddle", kKey, "Dw4=DAsKCQgHBgUEAwIBAA==", "iv: not valid Base64"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(AesDecrypt, RefusesCipherTextThatIsNotBase64) {
  try {
    Aes256Helper::Decrypt("not base64!", kKey, kIv);
    ADD_FAILURE() << "expected std::invalid_argument, got no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("cipherText"), std::string::npos)
        << "expected a message naming cipherText, got \"" << e.what() << "\"";
  }
}

// In CBC mode a wrong key shows up as bad padding in the last block. The inputs are fixed, so the
// outcome is the same on every run.
TEST(AesDecrypt, FailsWithTheWrongKey) {
  const std::string otherKey = "Hx4dHBsaGRgXFhUUExIREA8ODQwLCgkIBwYFBAMCAQA=";
  EXPECT_THROW(Aes256Helper::Decrypt("Ch2/wS2m+30cACUBuZV8Xw==", otherKey, kIv), std::runtime_error)
      << "expected a decryption failure for the wrong key";
}

// The IV is reversed to "yx", then one character is taken in turn from key, symmetric key and IV.
// That gives a, S, y, then b and x once "S" is used up; "aSybx" reversed is "xbySa".
TEST(AesKeyIvPacking, InterleavesKeySymmetricKeyAndReversedIvThenReverses) {
  const std::string got = Aes256Helper::EncryptKeyIV("ab", "xy", "S");
  EXPECT_EQ(got, "xbySa") << "expected xbySa, got " << got;
}

class AesKeyIvRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(AesKeyIvRoundTrip, DecryptKeyIVGivesBackKeyAndIv) {
  const std::string& symmetric = GetParam();
  const std::string packed = Aes256Helper::EncryptKeyIV(kKey, kIv, symmetric);
  EXPECT_EQ(packed.size(), 44 + 24 + symmetric.size()) << "expected every character packed, got " << packed.size();
  const auto [key, iv] = Aes256Helper::DecryptKeyIV(packed, symmetric);
  EXPECT_EQ(key, kKey) << "expected key " << kKey << ", got " << key;
  EXPECT_EQ(iv, kIv) << "expected iv " << kIv << ", got " << iv;
}

// The symmetric key lengths sit below, at and above the 24 characters of the IV and the 44 of the
// key, so each of the three parts gets to run out at a different point.
INSTANTIATE_TEST_SUITE_P(
    Aes, AesKeyIvRoundTrip,
    ::testing::Values(std::string(), std::string("s"), std::string("0123456789"), std::string(24, 'k'),
                      std::string(44, 'm'),
                      std::string("a much longer symmetric key that outgrows both the key and the iv")));

TEST(AesKeyIvPacking, UnpackingStopsWhenTheTextRunsOut) {
  const auto [key, iv] = Aes256Helper::DecryptKeyIV("", "secret");
  EXPECT_TRUE(key.empty() && iv.empty()) << "expected two empty parts, got \"" << key << "\" and \"" << iv << "\"";
  // Text too short to fill both parts is not an error. Reading from the end, a goes to the key, b
  // to the IV and c to the key.
  const auto [key2, iv2] = Aes256Helper::DecryptKeyIV("cba", "");
  EXPECT_EQ(key2, "ac") << "expected ac, got " << key2;
  EXPECT_EQ(iv2, "b") << "expected b, got " << iv2;
}

// The length counts random bytes before encoding, and every started group of 3 bytes costs 4
// characters: 4 bytes give 8 characters and 32 give 44.
TEST(CryptoRandomText, IsBase64OfTheRequestedLength) {
  struct Case {
    int length;
    std::size_t chars;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{2, 4}, Case{3, 4}, Case{4, 8}, Case{32, 44}}) {
    const std::string text = Utils::GetRandomText(c.length);
    EXPECT_EQ(text.size(), c.chars) << "for length " << c.length << " expected " << c.chars << " characters, got "
                                    << text;
    const auto bytes = base64::Decode(text, "text");
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.length))
        << "expected " << c.length << " bytes, got " << bytes.size();
  }
  EXPECT_NE(Utils::GetRandomText(32), Utils::GetRandomText(32)) << "expected two draws of 32 bytes to differ";
  EXPECT_THROW(Utils::GetRandomText(-1), std::invalid_argument) << "expected a negative length to be refused";
}

// The ranges touching INT_MIN and INT_MAX matter because max - min + 1 does not fit an int for the
// full range.
TEST(CryptoRandomNumber, StaysWithinBothBoundsIncluded) {
  struct Case {
    int min, max;
    bool expectEvery;  // small ranges: every value turns up in the draws
  };
  for (const Case& c : {Case{0, 0, true}, Case{5, 5, true}, Case{-3, 3, true}, Case{INT_MAX - 1, INT_MAX, true},
                        Case{INT_MIN, INT_MIN + 1, true}, Case{INT_MIN, INT_MAX, false}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int got = Utils::GetRandomNumber(c.min, c.max);
      if (got < c.min || got > c.max) {
        ADD_FAILURE() << "expected a number in [" << c.min << ", " << c.max << "], got " << got;
        // One bad draw is enough to report, so the rest of the 2000 are skipped for this range.
        break;
      }
      seen.insert(got);
    }
    if (c.expectEvery) {
      // Widened before subtracting, so the arithmetic is done in 64 bits; -3 to 3 gives 7.
      const long long width = static_cast<long long>(c.max) - c.min + 1;
      EXPECT_EQ(static_cast<long long>(seen.size()), width)
          << "for [" << c.min << ", " << c.max << "] expected all " << width << " values, got " << seen.size();
    } else {
      // With about 4.3 billion possible values, 2000 draws hardly ever repeat, so 1990 leaves
      // ample room.
      EXPECT_GT(seen.size(), 1990u) << "expected nearly all draws over the full int range to differ, got "
                                    << seen.size();
    }
  }
  EXPECT_THROW(Utils::GetRandomNumber(2, 1), std::invalid_argument) << "expected min > max to be refused";
}

// Each of the four values is expected 2000 times with a standard deviation of about 39, so a
// tolerance of 250 is more than six deviations. Subtracting 10 turns the draws 10 to 13 into
// indexes 0 to 3.
TEST(CryptoRandomNumber, IsRoughlyUniform) {
  int counts[4] = {};
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) ++counts[Utils::GetRandomNumber(10, 13) - 10];
  for (int v = 0; v < 4; ++v)
    EXPECT_NEAR(counts[v], kDraws / 4, 250)
        << "expected about " << kDraws / 4 << " draws of " << 10 + v << ", got " << counts[v];
}

}  // namespace
