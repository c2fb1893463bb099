/*
 * Pins down how the command line is read: which spellings of a number pass, which ranges and
 * combinations the options take, and how refusals are worded. Many of the tests walk a local
 * table, parse each row and compare whether a value came back, then the value or the error text.
 * Expected messages are mostly spelled out in full, so rewording one in the program needs the same
 * change here.
 */
#include "Options.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, NumbersAreReadWholeOrNotAtAll) {
  struct Case {
    std::string text;
    bool asInteger;   // read as a long long
    bool asFraction;  // read as a double
  };
  // The rows mark where the two kinds part. "0.25" and "1e3" are fractions only, and
  // 9223372036854775808 is one past the largest long long yet fits a double, while 1e400 is past
  // the range of a double as well. The string with a null at its end is given its length of 2,
  // since a plain literal would stop at the null and pass as "5".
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
    // No row reads as 7, so a refused read that still wrote to the value would show.
    long long integer = 7;
    double fraction = 7;
    EXPECT_EQ(ParseNumber(c.text, integer), c.asInteger) << "\"" << c.text << "\" as an integer";
    EXPECT_EQ(ParseNumber(c.text, fraction), c.asFraction) << "\"" << c.text << "\" as a fraction";
    if (!c.asInteger) {
      EXPECT_EQ(integer, 7) << "a refused number leaves the value as it was";
    }
    if (c.asFraction) {
      // The words for infinity and not-a-number are refused above; this also catches a number
      // accepted after overflowing to infinity.
      EXPECT_TRUE(std::isfinite(fraction));
    }
  }
  std::uint64_t seed = 0;
  EXPECT_FALSE(ParseNumber("-1", seed)) << "no minus for an unsigned number";
  float tiny = 0;
  // The largest float is about 3.4e38, so the limit follows the type of the variable passed: a
  // double would hold this number.
  EXPECT_FALSE(ParseNumber("1e39", tiny)) << "past the range of a float";
}

TEST(OptionsTest, TheFrameTimeIsTakenFromAMillisecondToASecond) {
  struct Case {
    const char* dt;
    bool accepted;
  };
  // Both ends belong to the range: 0.001 and 1 pass, 0.0009 and 1.01 do not. "0x1p-4" is
  // hexadecimal for 0.0625 and " 0.5" has a fitting value too, so those two are refused for their
  // spelling alone.
  const Case cases[] = {
      {"0.001", true}, {"1", true},       {"0.0166", true}, {"0.0009", false}, {"1e-30", false},
      {"1.01", false}, {"0", false},      {"-0.01", false}, {"nan", false},    {"inf", false},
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

TEST(OptionsTest, TheWindowsScaleIsTakenFromAHalfToFourAndNotWithAScreenSize) {
  struct Case {
    const char* scale;
    bool accepted;
  };
  // Here too the ends are inside, with 0.49 and 4.01 as the nearest misses. The empty text counts
  // as a value given and is quoted back in the error as "".
  const Case cases[] = {
      {"2", true},     {"0.5", true}, {"4", true},   {"1.25", true}, {"0.49", false},
      {"4.01", false}, {"0", false},  {"-2", false}, {"1e9", false}, {"nan", false},
      {"inf", false},  {"2x", false}, {" 2", false}, {"", false},    {"two", false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = ParseOptions({"--scale", c.scale}, &error);
    EXPECT_EQ(options.has_value(), c.accepted) << "--scale \"" << c.scale << "\": " << error;
    if (options) {
      // No accepted row is 0, so a parse that succeeds but leaves the scale unset fails here.
      EXPECT_FLOAT_EQ(options->scale.value_or(0.f), std::stof(c.scale));
    } else {
      EXPECT_EQ(error, std::string("--scale needs a number from 0.5 to 4, got \"") + c.scale + "\"");
    }
  }
  std::string error;
  EXPECT_FALSE(ParseOptions({}, &error)->scale) << "the display's scale by default";
  // A scale of 2 passed alone in the table, so it is the pairing that is refused.
  EXPECT_FALSE(ParseOptions({"--scale", "2", "--screen", "900x1600"}, &error));
  EXPECT_EQ(error, "--scale and --screen both set the window's size; give one of them");
  // With nothing after it the option has no value to quote, so the message gives an example
  // instead of the range.
  EXPECT_FALSE(ParseOptions({"--scale"}, &error));
  EXPECT_EQ(error, "--scale needs a scale such as 1.5");
}

// The list is kept by hand: a new option is checked against the help only once it has a row here.
TEST(OptionsTest, EveryOptionReadIsDescribedOnALineOfTheHelp) {
  // Each option with a value it accepts: the help must say what it reads.
  const std::vector<std::vector<std::string>> accepted = {
      {"--headless"},      {"--dt", "0.5"},
      {"--seed", "1"},     {"--assets", "a"},
      {"--data-dir", "d"}, {"--culture", "en-US"},
      {"--stage", "1"},    {"--screen", "400x800"},
      {"--ads", "fill=1"}, {"--analytics-fail"},
      {"--script", "-"},   {"--fullscreen"},
      {"--verbose"},       {"--version"},
      {"--help"},          {"-h"},
      {"--check-data"},    {"--renderer", "software"},
      {"--scale", "2"},    {"--renderer", "opengl"},
  };
  const std::string help = HelpText();
  for (const auto& args : accepted) {
    std::string error;
    EXPECT_TRUE(ParseOptions(args, &error).has_value()) << args[0] << ": " << error;
    std::istringstream lines(help);
    bool described = false;
    // A line describes an option that opens it after two spaces, or that follows a comma as a
    // second spelling: a line starting "  -h, --help " would serve both. The space or comma
    // required after the name keeps a longer option that begins alike from counting.
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("  " + args[0] + " ") || line.starts_with("  " + args[0] + ",") ||
          line.find(", " + args[0] + " ") != std::string::npos)
        described = true;
    EXPECT_TRUE(described) << "expected a line of the help on " << args[0] << ", got:\n" << help;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 100u) << "a help line that a terminal would wrap: " << line;
}

TEST(OptionsTest, TheDesktopSwitchesAreRead) {
  std::string error;
  auto plain = ParseOptions({}, &error);
  ASSERT_TRUE(plain) << error;
  // Joined by "or", so a single switch that is on by default fails the check.
  EXPECT_FALSE(plain->fullscreen || plain->verbose || plain->version || plain->help);
  auto all = ParseOptions({"--fullscreen", "--verbose", "--version"}, &error);
  ASSERT_TRUE(all) << error;
  EXPECT_TRUE(all->fullscreen && all->verbose && all->version);
  EXPECT_EQ(VersionText(), std::string("veyrin ") + VEYRIN_VERSION + "\n");
  EXPECT_TRUE(ParseOptions({"--check-data", "--verbose"}, &error)) << "checking the data may be verbose: " << error;
  EXPECT_FALSE(ParseOptions({"--check-data", "--fullscreen"}, &error)) << "but not full screen";
}

TEST(OptionsTest, TheRendererIsSoftwareOpenGlOrAuto) {
  using Renderer = Options::Renderer;
  struct Case {
    const char* value;
    bool accepted;
    Renderer renderer;
  };
  // Values are matched with their case, so "Software" and "OpenGL" are refused. The last column is
  // read only for accepted rows; in the others Auto just fills the place.
  const Case cases[] = {
      {"software", true, Renderer::Software}, {"opengl", true, Renderer::OpenGl},
      {"auto", true, Renderer::Auto},         {"", false, Renderer::Auto},
      {"Software", false, Renderer::Auto},    {"OpenGL", false, Renderer::Auto},
      {"gl", false, Renderer::Auto},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = ParseOptions({"--renderer", c.value}, &error);
    ASSERT_EQ(options.has_value(), c.accepted) << "--renderer \"" << c.value << "\": " << error;
    if (options) {
      EXPECT_EQ(options->renderer, c.renderer) << "--renderer " << c.value;
    } else {
      EXPECT_NE(error.find("--renderer"), std::string::npos) << "expected the option named, got " << error;
      // The quotes are part of the search. Without them the empty value would be found in any
      // message and the check would prove nothing.
      EXPECT_NE(error.find('"' + std::string(c.value) + '"'), std::string::npos)
          << "expected the value named, got " << error;
      EXPECT_NE(error.find("software, opengl or auto"), std::string::npos)
          << "expected the accepted values named, got " << error;
    }
  }
  std::string error;
  auto plain = ParseOptions({}, &error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->renderer, Renderer::Auto) << "expected the renderer chosen by itself by default";
}

TEST(OptionsTest, AnUnknownArgumentIsNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A leading dash decides the wording: "-x" is an unknown option, "stage3" an unexpected
  // argument. A known option left without its value says what kind of value it needs.
  const Case cases[] = {
      {{"--fulscreen"}, "unknown option \"--fulscreen\""}, {{"-x"}, "unknown option \"-x\""},
      {{"stage3"}, "unexpected argument \"stage3\""},      {{"--stage"}, "--stage needs a stage id"},
      {{"--assets"}, "--assets needs a folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, &error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionsTest, AssetsAreLookedForBesideTheBinaryThenInTheInstalledShareFolder) {
  // The candidates follow from the binary's path: the first is in its own folder, the second in
  // share beside that folder. Their order is the order of preference.
  const auto candidates = AssetDirCandidates("/opt/veyrin/bin/veyrin");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], std::filesystem::path("/opt/veyrin/bin/assets"));
  EXPECT_EQ(candidates[1], std::filesystem::path("/opt/veyrin/share/veyrin/assets"));
  std::string error;
  // An empty path is the sign of failure, and the message lists both places so that the player can
  // see where the assets were expected.
  EXPECT_TRUE(FindAssetDir("/nowhere/bin/veyrin", &error).empty());
  EXPECT_EQ(error,
            "no asset folder: looked in /nowhere/bin/assets and /nowhere/share/veyrin/assets; reinstall the game, "
            "or pass --assets DIR");
}

}  // namespace
