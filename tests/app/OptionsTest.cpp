/*
 * Pins down how command line numbers are parsed, first through ParseNumber alone and then through
 * ParseOptions with --dt. Both run a table of texts with the expected verdict, and a refusal must
 * leave a trace a caller can rely on: ParseNumber keeps the old value, ParseOptions returns no
 * options and an exact message.
 */
#include "Options.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, NumbersAreReadWholeOrNotAtAll) {
  struct Case {
    std::string text;
    bool asInteger;  // read as a long long
    bool asFraction; // read as a double
  };
  // 9223372036854775808 is 2^63, one past the largest long long, so only the double takes it;
  // 1e400 is past a double too. The text built with length 2 keeps its NUL byte, which a plain
  // literal would lose.
  const Case cases[] = {
      {"5", true, true},
      {"-5", true, true},
      {"0.25", false, true},
      {"1e3", false, true},
      {"5abc", false, false},
      {"5 ", false, false},
      {" 5", false, false},
      {"+5", false, false},
      {"0x10", false, false},
      {"", false, false},
      {std::string("5\0", 2), false, false},
      {"nan", false, false},
      {"-inf", false, false},
      {"infinity", false, false},
      {"1e400", false, false},
      {"9223372036854775808", false, true},
  };
  for (const Case& c : cases) {
    // No text in the table reads as 7, so a 7 left afterwards shows that nothing was written.
    long long integer = 7;
    double fraction = 7;
    EXPECT_EQ(ParseNumber(c.text, integer), c.asInteger) << "\"" << c.text << "\" as an integer";
    EXPECT_EQ(ParseNumber(c.text, fraction), c.asFraction) << "\"" << c.text << "\" as a fraction";
    if (!c.asInteger) {
      EXPECT_EQ(integer, 7) << "a refused number leaves the value as it was";
    }
    if (c.asFraction) {
      EXPECT_TRUE(std::isfinite(fraction));
    }
  }
  std::uint64_t seed = 0;
  EXPECT_FALSE(ParseNumber("-1", seed)) << "no minus for an unsigned number";
  float tiny = 0;
  // A float ends near 3.4e38, so the range of the target type counts, not that of a double.
  EXPECT_FALSE(ParseNumber("1e39", tiny)) << "past the range of a float";
}

TEST(OptionsTest, TheFrameTimeIsTakenFromAMillisecondToASecond) {
  struct Case {
    const char* dt;
    bool accepted;
  };
  // Both ends, 0.001 and 1, are accepted. 0x1p-4 would be 0.0625, within the range, so it is
  // refused for its form alone.
  const Case cases[] = {
      {"0.001", true}, {"1", true},      {"0.0166", true},  {"0.0009", false}, {"1e-30", false},
      {"1.01", false}, {"0", false},     {"-0.01", false},  {"nan", false},    {"inf", false},
      {"0.5s", false}, {"0x1p-4", false}, {" 0.5", false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = ParseOptions({"--headless", "--dt", c.dt}, &error);
    EXPECT_EQ(options.has_value(), c.accepted) << "--dt " << c.dt << ": " << error;
    if (options) {
      EXPECT_FLOAT_EQ(options->frameSeconds, std::stof(c.dt));
    }
    if (!c.accepted) {
      EXPECT_EQ(error, std::string("--dt needs a frame time from 0.001 to 1 seconds, got \"") + c.dt + "\"");
    }
  }
}

}  // namespace
