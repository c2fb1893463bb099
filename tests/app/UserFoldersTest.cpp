/*
 * Checks where the game puts its data, state and pictures, and how it creates those folders. The
 * lookups read their variables through a function, so Env() can give each case an environment of
 * its own, untouched by the one the tests run in. The pictures cases go from the bare parser to
 * files in a temporary folder and on to files that cannot be read as text. The last tests cover
 * the modes of new folders and the effect of a data folder given as an option.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "DesktopRun.h"
#include "support/BoundedChild.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// An environment of the given variables alone.
userfolders::Getenv Env(std::map<std::string, std::string> vars) {
  // The returned pointer points into the map held by this closure, so it is good only as long as
  // the function object lives. A variable that is not set gives null while one set to nothing
  // gives an empty string, as getenv does; the cases with empty XDG folders need that difference.
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// Reads the home folder from the password database without looking at HOME. The path is empty if
// the user has no entry, which the caller has to check.
fs::path PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? fs::path(entry->pw_dir) : fs::path();
}

TEST(UserFoldersTest, DataAndStateFollowTheXdgRulesAndNeverTheCurrentFolder) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    fs::path data;
    fs::path state;
  };
  const fs::path passwordHome = PasswordHome();
  ASSERT_FALSE(passwordHome.empty()) << "the test needs a home folder in the password database";
  // The two cases without a usable HOME expect the real home folder of the user who runs the
  // tests, as the password database is not replaced here.
  const Case cases[] = {
      {"the defaults under HOME",
       {{"HOME", "/home/ann"}},
       "/home/ann/.local/share/veyrin",
       "/home/ann/.local/state/veyrin"},
      {"absolute XDG folders win",
       {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}, {"XDG_STATE_HOME", "/state"}},
       "/data/veyrin",
       "/state/veyrin"},
      {"relative XDG folders are ignored",
       {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "./state"}},
       "/home/ann/.local/share/veyrin",
       "/home/ann/.local/state/veyrin"},
      {"empty XDG folders are ignored",
       {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}},
       "/home/ann/.local/share/veyrin",
       "/home/ann/.local/state/veyrin"},
      {"without HOME, the password database's home",
       {},
       passwordHome / ".local/share/veyrin",
       passwordHome / ".local/state/veyrin"},
      {"a relative HOME is not taken",
       {{"HOME", "ann"}},
       passwordHome / ".local/share/veyrin",
       passwordHome / ".local/state/veyrin"},
  };
  for (const Case& c : cases) {
    const auto env = Env(c.env);
    EXPECT_EQ(userfolders::DataFolder(env), c.data) << c.what;
    EXPECT_EQ(userfolders::StateFolder(env), c.state) << c.what;
  }
}

// Covers the parser alone: it gets the text and the home folder as arguments and touches no file.
TEST(UserFoldersTest, OnlyTheTwoSafeFormsOfThePicturesFolderAreTaken) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<fs::path> expected;
  };
  const fs::path home = "/home/ann";
  // HOME has to end at a slash or at the closing quote, so $HOMEPAGE/x is not taken as HOME
  // followed by PAGE/x. A refused line counts as absent rather than as an empty value: after
  // "/good" and then a bad line the answer stays /good, while two good lines give the second.
  const Case cases[] = {
      {"under HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", fs::path("/srv/pictures")},
      {"HOME itself", "XDG_PICTURES_DIR=\"$HOME\"\n", home},
      {"HOME with a slash", "XDG_PICTURES_DIR=\"$HOME/\"\n", home},
      {"among others, with comments and blanks",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Photos\"  \n"
       "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       home / "Photos"},
      {"the last assignment wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},
      {"escapes are undone", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", home / "My \"Pics\""},
      {"a command substitution is not run", "XDG_PICTURES_DIR=\"$(touch /tmp/x)\"\n", std::nullopt},
      {"backquotes are not run", "XDG_PICTURES_DIR=\"`id`\"\n", std::nullopt},
      {"another variable is not expanded", "XDG_PICTURES_DIR=\"$HOME/$USER\"\n", std::nullopt},
      {"a variable that starts like HOME", "XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", std::nullopt},
      {"a relative path", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"no quotes", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"an unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"text after the value", "XDG_PICTURES_DIR=\"$HOME/P\"; rm -rf ~\n", std::nullopt},
      {"a longer key", "XDG_PICTURES_DIR_OLD=\"/old\"\n", std::nullopt},
      {"a later bad line keeps the earlier value", "XDG_PICTURES_DIR=\"/good\"\nXDG_PICTURES_DIR=\"`bad`\"\n",
       fs::path("/good")},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = userfolders::ParsePicturesDir(c.text, home);
    EXPECT_EQ(got, c.expected) << c.what << ": expected " << (c.expected ? c.expected->string() : "none") << ", got "
                               << (got ? got->string() : "none");
  }
  // Joined to an empty home, $HOME/P would become the relative path P and depend on the current
  // folder.
  EXPECT_EQ(userfolders::ParsePicturesDir("XDG_PICTURES_DIR=\"$HOME/P\"\n", {}), std::nullopt)
      << "a $HOME form without a home folder names nothing";
}

TEST(UserFoldersTest, ThePicturesFolderComesFromUserDirsElseTheHomeFolder) {
  testing_support::TempDir dir;
  // Neither folder is made here: the lookup has to give a path even when nothing exists yet.
  const std::string home = (dir.path() / "home").string();
  const std::string config = (dir.path() / "config").string();
  {
    testing_support::LogCapture log;
    EXPECT_EQ(userfolders::PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", config}})),
              fs::path(home) / "Pictures")
        << "without user-dirs.dirs";
    EXPECT_EQ(log.Joined(), "") << "most homes have no user-dirs.dirs: expected no warning";
  }
  dir.Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(userfolders::PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", config}})), fs::path(home) / "Bilder");
  // This file holds another value than the one in config, so the answer shows which of the two was
  // read.
  dir.Write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pictures\"\n");
  EXPECT_EQ(userfolders::PicturesFolder(Env({{"HOME", home}})), fs::path("/srv/pictures"))
      << "XDG_CONFIG_HOME defaults to ~/.config";
  // The file under home/.config still names /srv/pictures, so the expected home/Pictures also
  // shows that a refused value does not send the lookup on to that file.
  dir.Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$(id)\"\n");
  EXPECT_EQ(userfolders::PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", config}})),
            fs::path(home) / "Pictures")
      << "a value refused is as no value";
}

// In a child bounded by an alarm: a read that waited on the FIFO would otherwise hang the test.
TEST(UserFoldersTest, AUserDirsFileThatCannotBeReadIsNamedInAWarningAndThePicturesGoUnderHome) {
  testing_support::TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path file = dir.path() / "config" / "user-dirs.dirs";
  fs::create_directories(file.parent_path());
  struct Case {
    const char* what;
    // Returns nothing because the ASSERT macros work only in a void function. A failed one leaves
    // just the lambda, not the test.
    std::function<void()> plant;
    const char* fault;
  };
  // The device case is planted as a link, and the fault names the device behind it. The assignment
  // line of the big file is 24 bytes long, so 24 + 70000 gives the 70024 in the message; being
  // well formed, it would yield /big if the start of the file were used.
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is a FIFO, not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a regular file"},
      {"a device", [&] { fs::create_symlink("/dev/zero", file); }, "it is a device, not a regular file"},
      {"a file past 64 KiB",
       [&] { testing_support::WriteAll(file, "XDG_PICTURES_DIR=\"/big\"\n" + std::string(70'000, '#')); },
       "it is 70024 bytes, more than the 65536 it may have"},
  };
  const auto env = Env({{"HOME", home.string()}, {"XDG_CONFIG_HOME", file.parent_path().string()}});
  for (const Case& c : cases) {
    std::error_code ec;
    // Clears what the last case planted, since a FIFO, folder or link cannot be made under a name
    // already taken. A link is removed itself, not what it points to.
    fs::remove_all(file, ec);
    c.plant();
    // The log is captured inside the child and returned with the path, because what a child
    // process records in memory does not reach its parent.
    const std::optional<std::string> got = testing_support::RunInBoundedChild([&] {
      testing_support::LogCapture log;
      const fs::path pictures = userfolders::PicturesFolder(env);
      return pictures.string() + "\n" + log.Joined(engine::LogLevel::Warning);
    });
    ASSERT_TRUE(got) << c.what << ": expected an answer, got none (it blocked or crashed)";
    // The line break belongs to the comparison: without it a longer path that merely begins with
    // home/Pictures would match.
    const std::string expected = (home / "Pictures").string() + "\n";
    EXPECT_TRUE(got->starts_with(expected)) << c.what << ": expected " << expected << "got " << *got;
    EXPECT_TRUE(testing_support::Contains(*got, file.string() + ": " + c.fault))
        << c.what << ": expected a warning naming the file and \"" << c.fault << "\", got " << *got;
  }
}

TEST(UserFoldersTest, MissingFoldersAreMadePrivateAndFoldersAlreadyThereAreLeftAsTheyAre) {
  testing_support::TempDir dir;
  // Fixes the mask, so the modes below do not depend on the user's own. Under 022 a folder made
  // with the usual 0777 would get 0755, so 0700 can only come from CreateFolders. The checks up to
  // the restoring call are EXPECTs, as an early return would leave the mask changed for later
  // tests in this process.
  const mode_t previous = ::umask(022);
  const fs::path mine = dir.path() / "mine";
  fs::create_directory(mine);
  fs::permissions(mine, fs::perms(0755));
  const fs::path folder = mine / "a" / "b";
  std::string error;
  EXPECT_TRUE(userfolders::CreateFolders(folder, &error)) << error;
  EXPECT_TRUE(userfolders::CreateFolders(folder, &error)) << "a folder already there is no fault: " << error;
  // The link leads to mine/a/b, so the folder c made through it is the folder / "c" whose mode is
  // checked below.
  fs::create_directory_symlink(folder, dir.path() / "link");
  EXPECT_TRUE(userfolders::CreateFolders(dir.path() / "link" / "c", &error)) << "through a link: " << error;
  testing_support::WriteAll(mine / "file", "");
  EXPECT_FALSE(userfolders::CreateFolders(mine / "file" / "d", &error));
  // The fault names the part of the path that blocks it, not the folder d that was asked for.
  EXPECT_EQ(error, (mine / "file").string() + " is in the way and is not a folder");
  ::umask(previous);
  for (const auto& [path, mode] : {std::pair{mine, 0755u}, std::pair{mine / "a", 0700u}, std::pair{folder, 0700u},
                                   std::pair{folder / "c", 0700u}}) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so a stray special bit fails too.
    EXPECT_EQ(info.st_mode & 07777, mode)
        << path << ": expected mode " << std::oct << mode << ", got " << (info.st_mode & 07777);
  }
}

TEST(UserFoldersTest, ADataFolderOnTheCommandLineKeepsThePicturesInIt) {
  Options options;
  std::string error;
  const auto env = Env({{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/state"}});
  RunFolders xdg = FindRunFolders(options, env, &error);
  EXPECT_EQ(xdg.data, fs::path("/home/ann/.local/share/veyrin"));
  EXPECT_EQ(xdg.pictures, fs::path("/home/ann/Pictures"));
  EXPECT_EQ(xdg.state, fs::path("/state/veyrin"));
  EXPECT_TRUE(error.empty()) << error;

  options.dataDir = "/tmp/mine";
  RunFolders own = FindRunFolders(options, env, &error);
  EXPECT_EQ(own.data, fs::path("/tmp/mine"));
  // An empty path stands for the Pictures folder inside the data folder; without the option the
  // path is filled in, as above.
  EXPECT_TRUE(own.pictures.empty()) << "expected <data>/Pictures, got " << own.pictures;
  EXPECT_EQ(own.state, fs::path("/state/veyrin")) << "the log stays where the rules put it";
}

}  // namespace
