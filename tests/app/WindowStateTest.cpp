/*
 * Checks the saved window geometry in two layers: WindowStateJson and ParseWindowState on text
 * alone, then SaveWindowState and LoadWindowState on a file in a data folder. A parse fault names
 * the key and what it should hold, and the loader puts the file's path in front of it. The last
 * test swaps one file name between a good file, a link, a FIFO, a folder and bad contents,
 * removing the old one before most steps.
 */
#include "WindowState.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using engine::WindowGeometry;
using testing_support::Contains;
using testing_support::ReadAll;

// Gives a geometry as one line, so a mismatch can be read at once. Without a position x and y are
// left out, as they mean nothing then, and a scale of 0 or less is not shown. The scale is cut to
// four characters: 1.25 becomes 1.250000 and then 1.25.
std::string Text(const WindowGeometry& g) {
  return (g.hasPosition ? std::to_string(g.x) + "," + std::to_string(g.y) + " " : std::string("centred ")) +
         std::to_string(g.width) + "x" + std::to_string(g.height) + (g.fullscreen ? " full screen" : "") +
         (g.scale > 0 ? " at scale " + std::to_string(g.scale).substr(0, 4) : "");
}

TEST(WindowStateTest, WhatIsWrittenReadsBackTheSame) {
  // Covers a window partly off the screen to the left, one without a position, and scales both
  // left out and given.
  for (const WindowGeometry& g :
       {WindowGeometry{-40, 30, true, 450, 800, false}, WindowGeometry{0, 0, false, 1200, 900, true},
        WindowGeometry{5, 6, true, 900, 1600, false, 2.f}, WindowGeometry{5, 6, true, 900, 1600, false, 1.25f}}) {
    std::string fault;
    const auto back = ParseWindowState(WindowStateJson(g), &fault);
    ASSERT_TRUE(back) << Text(g) << ": " << fault;
    EXPECT_EQ(Text(*back), Text(g));
  }
}

TEST(WindowStateTest, AFileOfAnotherFormIsRefusedNamingTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Text that breaks off gets the same fault as text that is no object. The height
  // 18446744073709551615 is the largest unsigned 64-bit number and would turn into -1 if it were
  // read as signed, yet it has to be reported as out of range. A position needs both x and y, and
  // a 1 does not pass for true.
  const Case cases[] = {
      {"", "expected a JSON object"},
      {"[450, 800]", "expected a JSON object"},
      {"{\"width\": 450, \"height\": 800", "expected a JSON object"},
      {"{\"height\": 800}", "\"width\" is missing"},
      {"{\"width\": 450}", "\"height\" is missing"},
      {"{\"width\": \"450\", \"height\": 800}", "\"width\" should be a whole number, got a string"},
      {"{\"width\": 450.5, \"height\": 800}", "\"width\" should be a whole number, got a fraction"},
      {"{\"width\": 0, \"height\": 800}", "\"width\" should be a whole number from 1 to 16384"},
      {"{\"width\": 450, \"height\": -800}", "\"height\" should be a whole number from 1 to 16384"},
      {"{\"width\": 450, \"height\": 18446744073709551615}", "\"height\" should be a whole number from 1 to 16384"},
      {"{\"x\": 10, \"width\": 450, \"height\": 800}", "\"x\" comes without \"y\""},
      {"{\"y\": 10, \"width\": 450, \"height\": 800}", "\"y\" comes without \"x\""},
      {"{\"x\": 100001, \"y\": 0, \"width\": 450, \"height\": 800}",
       "\"x\" should be a whole number from -100000 to 100000"},
      {"{\"x\": 0, \"y\": null, \"width\": 450, \"height\": 800}", "\"y\" should be a whole number, got null"},
      {"{\"width\": 450, \"height\": 800, \"fullscreen\": 1}",
       "\"fullscreen\" should be true or false, got a whole number"},
      {"{\"width\": 450, \"height\": 800, \"scale\": \"2\"}", "\"scale\" should be a number, got a string"},
      {"{\"width\": 450, \"height\": 800, \"scale\": 0}", "\"scale\" should be a number from 0.5 to 4"},
      {"{\"width\": 450, \"height\": 800, \"scale\": -2}", "\"scale\" should be a number from 0.5 to 4"},
      {"{\"width\": 450, \"height\": 800, \"scale\": 1e300}", "\"scale\" should be a number from 0.5 to 4"},
      {"{\"width\": 450, \"height\": 800, \"scale\": null}", "\"scale\" should be a number, got null"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a fault left by the one before cannot pass for this one's.
    std::string fault;
    EXPECT_FALSE(ParseWindowState(c.text, &fault)) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
  }
  std::string fault;
  auto extra = ParseWindowState("{\"width\": 450, \"height\": 800, \"later\": [1]}", &fault);
  ASSERT_TRUE(extra) << "a key the game does not know is skipped: " << fault;
  // The keys left out are no fault: no position gives a centred window, and full screen and scale
  // stay unset.
  EXPECT_EQ(Text(*extra), "centred 450x800");
}

// The file may be anyone's planting: what it holds is never repeated, only the key at fault.
TEST(WindowStateTest, AFaultNamesTheKeyAndWhatItShouldHoldButNeverTheValue) {
  const std::string secret = "SECRET-" + std::string(200, 'x');
  const std::string quoted = "\"" + secret + "\"";
  // The secret stands in turn as a value of the wrong type, inside a list and an object, as a key
  // and as the whole text. An unknown key is skipped, so that case fails for its missing width,
  // and its name must not show either.
  const std::string cases[] = {
      "{\"width\": " + quoted + ", \"height\": 800}",
      "{\"width\": 450, \"height\": [" + quoted + "]}",
      "{\"width\": 450, \"height\": {\"k\": " + quoted + "}}",
      "{\"x\": " + quoted + ", \"y\": 0, \"width\": 450, \"height\": 800}",
      "{\"x\": 0, \"y\": 0, \"width\": 450, \"height\": 800, \"fullscreen\": " + quoted + "}",
      "{\"width\": 9" + std::string(300, '9') + ", \"height\": 800}",
      "{\"width\": -1234567, \"height\": 800}",
      "{" + quoted + ": 1}",
      quoted,
  };
  for (const std::string& text : cases) {
    std::string fault;
    EXPECT_FALSE(ParseWindowState(text, &fault));
    EXPECT_FALSE(fault.empty());
    // Short pieces are looked for, so a value cut short in the message is caught too. The limits a
    // fault may quote, such as 16384 and 100000, contain none of them.
    EXPECT_FALSE(Contains(fault, "SECRET") || Contains(fault, "999") || Contains(fault, "1234567"))
        << "expected a fault without the value, got " << fault;
  }
}

TEST(WindowStateTest, TheFileInTheDataFolderIsKeptAndALinkInItsPlaceIsNeitherReadNorWrittenThrough) {
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  std::string error;
  EXPECT_FALSE(LoadWindowState(data, &error)) << "none before the first run";
  // Both a missing file and a bad one load as nothing; only the error text tells them apart.
  EXPECT_TRUE(error.empty()) << "a missing file is no fault: " << error;

  ASSERT_TRUE(SaveWindowState(data, {5, 6, true, 500, 900, true}, &error)) << error;
  auto loaded = LoadWindowState(data, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(Text(*loaded), "5,6 500x900 full screen");

  // The target is a valid state, so a refusal can only be due to the link.
  dir.Write("outside.json", "{\"width\": 450, \"height\": 800}");
  fs::remove(data / kWindowStateFile);
  fs::create_symlink(dir.path() / "outside.json", data / kWindowStateFile);
  EXPECT_FALSE(LoadWindowState(data, &error));
  EXPECT_TRUE(Contains(error, (data / kWindowStateFile).string() + " is not used: it is a symbolic link")) << error;
  EXPECT_FALSE(SaveWindowState(data, {0, 0, false, 450, 800, false}, &error));
  EXPECT_TRUE(Contains(error, (data / kWindowStateFile).string())) << error;
  EXPECT_TRUE(fs::is_symlink(data / kWindowStateFile)) << "the link is left as it is";
  EXPECT_EQ(ReadAll(dir.path() / "outside.json"), "{\"width\": 450, \"height\": 800}") << "and not written through";

  fs::remove(data / kWindowStateFile);
  // Opening a FIFO to read normally waits for a writer and none comes here, so a loader that
  // simply opened the file would never return.
  ASSERT_EQ(mkfifo((data / kWindowStateFile).c_str(), 0600), 0);
  EXPECT_FALSE(LoadWindowState(data, &error)) << "a pipe does not hang the start-up";
  EXPECT_TRUE(Contains(error, "it is a FIFO, not a regular file")) << error;

  fs::remove(data / kWindowStateFile);
  fs::create_directory(data / kWindowStateFile);
  EXPECT_FALSE(LoadWindowState(data, &error));
  EXPECT_TRUE(Contains(error, "it is a folder, not a regular file")) << error;

  fs::remove(data / kWindowStateFile);
  // The name is written out here, so it has to stay the same as kWindowStateFile. Blanks alone are
  // no JSON either, but the fault speaks of the size: 5000 bytes are over the limit of 4096
  // whatever they hold.
  dir.Write("data/window.json", std::string(5000, ' '));
  EXPECT_FALSE(LoadWindowState(data, &error));
  EXPECT_TRUE(Contains(error, "it is 5000 bytes, more than the 4096 it may have")) << error;

  dir.Write("data/window.json", "{\"width\": 450, \"height\": \"tall\"}");
  EXPECT_FALSE(LoadWindowState(data, &error));
  EXPECT_EQ(error, "the saved window geometry " + (data / kWindowStateFile).string() +
                       " is not used: \"height\" should be a whole number, got a string");
}

}  // namespace
