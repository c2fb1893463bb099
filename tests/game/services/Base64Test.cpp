/*
 * Checks Base64 in both directions against fixed pairs, then the refusal of malformed text. Decode
 * throws std::invalid_argument with the caller's label in front, while TryDecode returns the bytes
 * together with a fault message that is empty on success.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/Base64.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// In the last pair, the bytes fb ff bf split into the six-bit codes 62, 63, 62, 63, which gives
// "+/+/".
struct RoundTrip {
  const char* bytes;
  const char* text;
};

// Every padding length, and bytes whose codes use the last letters of the alphabet.
const RoundTrip kRoundTrips[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xfb\xff\xbf", "+/+/"},
};

TEST(Base64, EncodesAndDecodesEveryPaddingLength) {
  for (const RoundTrip& c : kRoundTrips) {
    const std::string encoded = base64::Encode(Bytes(c.bytes));
    EXPECT_EQ(encoded, c.text) << "expected \"" << c.text << "\", got \"" << encoded << "\"";
    // Decodes the table's text and not the encoder's output, so a mistake shared by both
    // directions cannot cancel out.
    const std::vector<std::uint8_t> decoded = base64::Decode(c.text, "text");
    EXPECT_EQ(decoded, Bytes(c.bytes)) << "\"" << c.text << "\": got " << decoded.size() << " bytes";
  }
}

struct Refused {
  const char* text;
  bool skipWhiteSpace;
  const char* mentions;
};

// Offsets count from zero: in "Zg==Zg==" the first group ends at 3, so the extra data starts at 4.
// "Zm8" is refused because its padding is left out.
const Refused kRefused[] = {
    {"Zm9v Yg==", false, "outside the Base64 alphabet at offset 4"},
    {"Zm8", true, "3 Base64 characters"},
    {"Zg==Zg==", true, "data after the \"=\" padding at offset 4"},
    {"Z===", true, "3 padding characters"},
    {"====", true, "4 padding characters"},
    {"Zm9-", true, "outside the Base64 alphabet at offset 3"},
};

TEST(Base64, RefusesBadTextSayingWhatAndWhere) {
  for (const Refused& c : kRefused) {
    const base64::Decoded got = base64::TryDecode(c.text, c.skipWhiteSpace);
    EXPECT_NE(got.fault.find(c.mentions), std::string::npos)
        << "\"" << c.text << "\": expected a fault mentioning \"" << c.mentions << "\", got \"" << got.fault << "\"";
    // A fault must not come with partly decoded bytes.
    EXPECT_TRUE(got.bytes.empty()) << "\"" << c.text << "\"";
  }
}

TEST(Base64, SkipsWhiteSpaceOnlyWhenAsked) {
  const base64::Decoded skipped = base64::TryDecode(" Zm9v\r\nYg==\n", true);
  EXPECT_TRUE(skipped.fault.empty()) << skipped.fault;
  EXPECT_EQ(skipped.bytes, Bytes("foob"));
  try {
    base64::Decode(" Zm9v", "key");
    ADD_FAILURE() << "expected std::invalid_argument, got no error";
  } catch (const std::invalid_argument& e) {
    // Searching backwards from position 0 can match just at the start, so this is a prefix check.
    EXPECT_EQ(std::string(e.what()).rfind("key: not valid Base64", 0), 0u) << "got \"" << e.what() << "\"";
  }
}

}  // namespace
