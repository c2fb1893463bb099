#include "engine/services/Analytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

namespace engine {

std::string FormatLocalTimestamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  if (millis < 0) millis += 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff;
  // The sign is printed separately, so hours and minutes come from the absolute offset. An offset
  // of -12600 seconds is 210 minutes and prints as -03:30; a signed division would put a minus in
  // both fields.
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char out[64];
  std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(millis), offset < 0 ? '-' : '+',
                minutes / 60, minutes % 60);
  return out;
}

AnalyticsSettings DefaultAnalyticsSettings(bool failInitialization) {
  AnalyticsSettings settings;
  settings.failInitialization = failInitialization;
  // Needs a running engine, since the folder comes from its configuration.
  settings.dataDir = Engine::Current().config().dataDir;
  return settings;
}

namespace {
// Scrambles all 64 bits, relying on unsigned overflow to wrap, so that clock readings close
// together give unlike ids.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// From the clocks and a counter, so two services of one run differ too.
std::string NewSessionId(const void* salt) {
  static std::uint64_t counter = 0;
  std::uint64_t x = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  x = SplitMix(x ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  x = SplitMix(x ^ reinterpret_cast<std::uintptr_t>(salt) ^ ++counter);
  // Sixteen hexadecimal digits and the terminating zero.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(x));
  return out;
}
}  // namespace

bool CutTornLastLine(int fd, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "cannot cut the torn last line of " + file.string() + ": " + std::move(why);
    return false;
  };
  // The descriptor writes only; the tail is read through one of the same file.
  FileReadOptions options;
  options.maxBytes = std::numeric_limits<std::uintmax_t>::max();
  options.followLinks = false;
  options.allowHardLinks = false;
  std::string fault;
  const nofollow::UniqueFd in(OpenRegularFileForReading(file, options, &fault));
  if (!in) return fail(fault);
  struct stat written {
  }, read{};
  if (::fstat(fd, &written) != 0 || ::fstat(in.get(), &read) != 0) return fail(std::strerror(errno));
  if (written.st_dev != read.st_dev || written.st_ino != read.st_ino) return fail("it was replaced while opened");
  off_t end = written.st_size;
  char chunk[4096];
  while (end > 0) {
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(sizeof chunk));
    const ssize_t n = ::pread(in.get(), chunk, static_cast<std::size_t>(end - start), start);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n != end - start) return fail("it shrank while being read");
    const char* last = std::find(std::make_reverse_iterator(chunk + n), std::make_reverse_iterator(chunk), '\n').base();
    if (last != chunk) {
      end = start + (last - chunk);
      break;
    }
    end = start;
  }
  if (end == written.st_size) return true;
  while (::ftruncate(fd, end) != 0)
    if (errno != EINTR) return fail(std::strerror(errno));
  return true;
}

LocalAnalytics::LocalAnalytics(AnalyticsSettings settings)
    : settings_(std::move(settings)), sessionId_(NewSessionId(this)) {
  if (!settings_.dataDir.empty()) file_ = settings_.dataDir / kFileName;
}

// An event retried after a full disk is not lost with the game; one never collected is not
// written.
LocalAnalytics::~LocalAnalytics() {
  if (collecting_) Flush();
}

std::shared_ptr<AsyncOperation> LocalAnalytics::InitializeAsync() {
  if (!initialization_) {
    initialization_ = std::make_shared<AsyncOperation>();
    initializationFrame_ = GameTime().frameCount();
  }
  return initialization_;
}

void LocalAnalytics::Pump() {
  // Completion waits for a later frame than the start: begun in frame 10, it finishes at the first
  // Pump in frame 11 or after. Callers thus have time to register callbacks first.
  if (!initialization_ || initialization_->done() || GameTime().frameCount() <= initializationFrame_) return;
  if (settings_.failInitialization)
    initialization_->Fail("analytics initialisation failed (the settings ask it to)");
  else
    initialization_->Succeed();
}

bool LocalAnalytics::StartDataCollection() {
  // A failed initialisation is kept and never retried, so after one this instance cannot start
  // collecting.
  if (!initialization_ || !initialization_->succeeded()) {
    LogWarning("analytics: data collection not started: the service is not initialised");
    return false;
  }
  collecting_ = true;
  Flush();
  return true;
}

void LocalAnalytics::RecordEvent(const CustomEvent& event) {
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (auto& [name, value] : event.parameters())
    std::visit([&, &key = name](const auto& v) { parameters[key] = v; }, value);
  nlohmann::ordered_json line;
  line["event"] = event.name();
  line["parameters"] = std::move(parameters);
  // The time is taken when the event is recorded, not when its line is written, so events that
  // wait keep their own time.
  line["timestamp"] = FormatLocalTimestamp(settings_.clock ? settings_.clock() : std::chrono::system_clock::now());
  line["sessionId"] = sessionId_;
  // At the limit the oldest line makes room for the new one, so the count stays at kMaxWaiting.
  // The warning appears once per instance.
  if (waiting_.size() >= kMaxWaiting) {
    if (!reportedOverflow_)
      LogWarning("analytics: more than " + std::to_string(kMaxWaiting) + " events waiting; dropping the oldest");
    reportedOverflow_ = true;
    waiting_.erase(waiting_.begin());
  }
  // No indentation keeps the event on one line, as the file's format needs. Invalid UTF-8 is
  // replaced, where the default handler would throw.
  waiting_.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (collecting_) Flush();
}

void LocalAnalytics::Flush() {
  if (waiting_.empty()) return;
  if (!file_.empty()) {
    // The data folder itself may be a link of the player's choosing; the file in it is only
    // ever written as itself, never through a link planted in its place.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string why;
    nofollow::UniqueFd out = nofollow::OpenForAppend(file_, &why);
    if (out && !cutTornLine_) {
      // What follows the last whole line is what a crash or a full disk cut short; the next
      // line would otherwise be glued to it.
      if (CutTornLastLine(out.get(), file_, &why))
        cutTornLine_ = true;
      else
        out.Reset();
    }
    std::size_t written = 0;
    // One write of a whole line each, so a failure part way leaves only unwritten lines waiting.
    for (; out && written < waiting_.size(); ++written) {
      const std::string line = waiting_[written] + '\n';
      ssize_t n;
      do n = ::write(out.get(), line.data(), line.size());
      while (n < 0 && errno == EINTR);
      if (n == static_cast<ssize_t>(line.size())) continue;
      const int fault = errno;
      why = "cannot write to " + file_.string() + ": " +
            (n < 0 ? std::strerror(fault) : "a line was cut short (is the disk full?)");
      // A part of the line that made it is taken back; when even that fails, the first open
      // of the next write cuts it.
      std::string cutError;
      if (n > 0 && !CutTornLastLine(out.get(), file_, &cutError)) cutTornLine_ = false;
      break;
    }
    collected_.insert(collected_.end(), waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(written));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(written));
    if (!waiting_.empty()) {
      if (!reportedWriteFailure_) LogWarning("analytics: " + why + "; keeping the events to write later");
      reportedWriteFailure_ = true;
      return;
    }
    reportedWriteFailure_ = false;
    return;
  }
  collected_.insert(collected_.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
}

}  // namespace engine
