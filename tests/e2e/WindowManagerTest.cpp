// The real window under a real window manager: openbox on a virtual X display (Xvfb), with the
// title bar and border that SDL's dummy driver has not. Skipped where either is not installed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/FileText.h"
#include "support/TempDir.h"

#if VEYRIN_TESTS_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / tool;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// The environment less what would steer the game elsewhere (another display, a scale of its
// own), with `extra` added.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" && name != "GDK_SCALE" &&
        name != "QT_SCALE_FACTOR" && name != "XAUTHORITY")
      env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Starts `args` with `env`, its output (both streams) appended to `output`; `closeInChild` is
// a descriptor the child does not keep.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const fs::path& output,
            int closeInChild = -1) {
  std::vector<char*> rawArgs, rawEnv;
  for (std::string& a : args) rawArgs.push_back(a.data());
  rawArgs.push_back(nullptr);
  for (std::string& e : env) rawEnv.push_back(e.data());
  rawEnv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, rawArgs[0], &actions, nullptr, rawArgs.data(), rawEnv.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

// Xvfb at `screen` and `dpi` with openbox managing it, for as long as it lives; `fault` says why
// when it could not be started.
class VirtualDesktop {
 public:
  VirtualDesktop(const std::string& screen, int dpi) {
    int fds[2];
    if (pipe(fds) != 0) {
      fault_ = "no pipe";
      return;
    }
    // Xvfb picks a free display itself and writes its number to the pipe once it serves it.
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen + "x24", "-dpi",
                   std::to_string(dpi), "-nolisten", "tcp", "-noreset"},
                  Environment({}), dir_.path() / "xvfb.log", fds[0]);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (xvfb_ > 0 && poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      fault_ = "Xvfb did not start: " + testing_support::ReadAll(dir_.path() / "xvfb.log");
      return;
    }
    display_ = ":" + number;
    const std::vector<std::string> env =
        Environment({"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
                     "XDG_CACHE_HOME=" + (dir_.path() / "cache").string()});
    openbox_ = Spawn({"openbox"}, env, dir_.path() / "openbox.log");
#if VEYRIN_TESTS_HAVE_X11
    if (!WaitForWindowManager()) {
      fault_ = "openbox did not start managing windows: " + testing_support::ReadAll(dir_.path() / "openbox.log");
      return;
    }
#endif
  }
  ~VirtualDesktop() {
    Stop(openbox_);
    Stop(xvfb_);
  }
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  const std::string& fault() const { return fault_; }
  const std::string& display() const { return display_; }

  // What `xrdb` would load, the server's resource database that desktops fill: Xft.dpi at
  // `xftDpi`, or nothing when empty.
  void SetXftDpi(const std::string& xftDpi) {
#if VEYRIN_TESTS_HAVE_X11
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return;
    const std::string resources = "Xft.dpi:\t" + xftDpi + "\n";
    if (xftDpi.empty())
      XDeleteProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER);
    else
      XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XCloseDisplay(x);
#else
    (void)xftDpi;
#endif
  }

 private:
#if VEYRIN_TESTS_HAVE_X11
  // Until openbox says on the root window that it manages the screen; at most 20 s.
  bool WaitForWindowManager() {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    bool managed = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!managed && std::chrono::steady_clock::now() < giveUp) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                             &data) == Success &&
          items == 1)
        managed = true;
      if (data) XFree(data);
      if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(x);
    return managed;
  }
#endif

  testing_support::TempDir dir_;
  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
  std::string display_;
  std::string fault_;
};

struct BriefRun {
  int exitCode = -1;  // -1: killed after the limit
  std::string errors;
  nlohmann::json window;  // window.json as the run left it
};

// Runs the game in a window on `desktop` for a few frames, which then quits, and reads what it
// remembered of its window.
BriefRun PlayBriefly(const VirtualDesktop& desktop, const fs::path& data,
                     const std::vector<std::string>& extraEnv = {}) {
  testing_support::TempDir dir;
  dir.Write("script.txt", "frames 3\nquit\n");
  // Under the leak checker: on a real X display SDL starts the system's D-Bus library, which
  // keeps a buffer for the process's life; that is its own, not the game's.
  dir.Write("lsan.supp", "leak:libdbus-1.so\n");
  std::vector<std::string> env = Environment(
      {"DISPLAY=" + desktop.display(), "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + (dir.path() / "state").string(),
       "LSAN_OPTIONS=suppressions=" + (dir.path() / "lsan.supp").string() + ":print_suppressions=0"});
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  const fs::path output = dir.path() / "output.txt";
  pid_t pid = Spawn({VEYRIN_BINARY, "--data-dir", data.string(), "--script", (dir.path() / "script.txt").string(),
                     "--renderer", "software"},
                    env, output);
  BriefRun run;
  if (pid <= 0) {
    run.errors = "cannot start the game";
    return run;
  }
  // Generous: a loaded machine starts a window in well under a second.
  int status = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.errors = "still running after 60 s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.errors += testing_support::ReadAll(output);
  run.window = nlohmann::json::parse(testing_support::ReadAll(data / "window.json"), nullptr, false);
  return run;
}

std::string Place(const nlohmann::json& window) {
  if (!window.is_object() || !window.contains("x") || !window.contains("y")) return "no place";
  return window["x"].dump() + "," + window["y"].dump();
}

std::string Size(const nlohmann::json& window) {
  if (!window.is_object()) return "no size";
  return std::to_string(window.value("width", 0)) + "x" + std::to_string(window.value("height", 0));
}

bool DesktopToolsMissing(std::string* why) {
#if !VEYRIN_TESTS_HAVE_X11
  *why = "the tests were built without Xlib (libx11-dev), which they set the display up with";
  return true;
#endif
  for (const char* tool : {"Xvfb", "openbox"})
    if (!OnPath(tool)) {
      *why = std::string(tool) + " is not installed (scripts/install-deps.sh --with-tests installs it)";
      return true;
    }
  return false;
}

TEST(WindowManagerTest, TheWindowOpensWhereItWasLeftRunAfterRun) {
  std::string why;
  if (DesktopToolsMissing(&why)) GTEST_SKIP() << why;
  VirtualDesktop desktop("1920x1080", 96);
  ASSERT_EQ(desktop.fault(), "");
  testing_support::TempDir data;
  std::vector<std::string> places;
  for (int i = 0; i < 5; ++i) {
    const BriefRun run = PlayBriefly(desktop, data.path());
    ASSERT_EQ(run.exitCode, 0) << "run " << i + 1 << ": expected exit status 0, got " << run.exitCode << "\n"
                               << run.errors;
    places.push_back(Place(run.window));
    EXPECT_EQ(Size(run.window), "450x800") << "run " << i + 1 << ", at 96 dpi the default size";
  }
  EXPECT_NE(places[0], "no place");
  for (std::size_t i = 1; i < places.size(); ++i)
    EXPECT_EQ(places[i], places[0]) << "expected run " << i + 1 << " to keep the place of the first, " << places[0]
                                    << ", got " << places[i];

  // A place of the player's own, below openbox's title bar and beside its border.
  data.Write("window.json", R"({"x": 101, "y": 70, "width": 450, "height": 800})");
  for (int i = 0; i < 3; ++i) {
    const BriefRun run = PlayBriefly(desktop, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Place(run.window), "101,70") << "run " << i + 1 << " from a place that was moved to";
  }
}

TEST(WindowManagerTest, OnA192DpiDisplayTheWindowOpensAtTwiceThePixelSize) {
  std::string why;
  if (DesktopToolsMissing(&why)) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    std::string xftDpi;
    std::vector<std::string> env;
    std::string remembered;  // window.json before the run, if any
    std::string size;
  };
  // SDL tells no DPI on Xvfb (its outputs have no size in millimetres), as on many real
  // displays: the desktop's settings say it.
  const Case cases[] = {
      {"Xft.dpi 192", "192", {}, "", "900x1600"},
      {"GDK_SCALE 2", "", {"GDK_SCALE=2"}, "", "900x1600"},
      {"a GDK_SCALE that is no number", "144", {"GDK_SCALE=lots"}, "", "675x1200"},
      {"nothing said", "", {}, "", "450x800"},
      {"the default window a run before scales were kept left",
       "192",
       {},
       R"({"x": 40, "y": 50, "width": 450, "height": 800})",
       "900x1600"},
      {"a window the player sized then", "192", {}, R"({"x": 40, "y": 50, "width": 500, "height": 700})", "500x700"},
      {"a window kept at scale 2, now at 1.5",
       "144",
       {},
       R"({"x": 40, "y": 50, "width": 1000, "height": 1600, "scale": 2})",
       "750x1200"},
  };
  VirtualDesktop desktop("3840x2160", 192);
  ASSERT_EQ(desktop.fault(), "");
  for (const Case& c : cases) {
    desktop.SetXftDpi(c.xftDpi);
    testing_support::TempDir data;
    if (!c.remembered.empty()) data.Write("window.json", c.remembered);
    const BriefRun run = PlayBriefly(desktop, data.path(), c.env);
    ASSERT_EQ(run.exitCode, 0) << c.what << ": expected exit status 0, got " << run.exitCode << "\n" << run.errors;
    EXPECT_EQ(Size(run.window), c.size) << c.what;
    if (!c.remembered.empty()) {
      EXPECT_EQ(Place(run.window), "40,50") << c.what;
    }
  }
}

}  // namespace
