/*
 * Passes a message either to the installed sink or to the printed log: stderr, a file descriptor,
 * or both. One mutex guards the shared state, and the helpers that are handed the state expect
 * their caller to hold it. A printed message is compared with the one before it and a repeat is
 * only counted; the count comes out when a different message arrives, the file is changed or the
 * log is flushed.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  LogSink sink;
  std::string name = "engine";
  bool verbose = false;
  int file = -1;
  // The message printed last, and how many times it came again since.
  LogLevel lastLevel = LogLevel::Info;
  std::string last;
  bool lastOnStderr = false;
  long long repeats = 0;
};

// Built on first use, so even another file's static initialiser can log.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

void WriteLine(int fd, const std::string& line) {
  std::size_t done = 0;
  // One write may take only part of the line, so the loop goes on from `done`.
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written is not worth stopping the game for
    done += static_cast<std::size_t>(n);
  }
}

void Print(LogState& state, LogLevel level, std::string_view message, bool toStderr) {
  const std::string line = state.name + " " + std::string(Prefix(level)) + ": " + std::string(message) + "\n";
  if (toStderr) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  if (state.file >= 0) WriteLine(state.file, line);
}

// Three equal warnings in a row give the warning once, then a warning saying it came 2 more times,
// sent where the first one went.
void PrintRepeats(LogState& state) {
  if (state.repeats == 0) return;
  const long long times = state.repeats;
  state.repeats = 0;
  Print(state, state.lastLevel,
        "(the last message came " + std::to_string(times) + (times == 1 ? " more time)" : " more times)"),
        state.lastOnStderr);
}

enum class Reach { Everywhere, StderrWhenVerbose, FileOnly };

void Emit(LogLevel level, std::string_view message, Reach reach) {
  LogState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.sink) {
    // With a sink installed, a message for the file alone goes nowhere.
    if (reach == Reach::FileOnly) return;
    // Copied under the lock, because another thread may replace the sink once it is released.
    LogSink sink = state.sink;
    lock.unlock();  // a sink may log again
    sink(level, message);
    return;
  }
  const bool toStderr = reach == Reach::Everywhere || (reach == Reach::StderrWhenVerbose && state.verbose);
  // The destination counts too: text that went to the file alone must still reach stderr when it
  // is logged for everywhere. An empty `last` means nothing to repeat, as at the start or after a
  // flush.
  if (level == state.lastLevel && message == state.last && toStderr == state.lastOnStderr && !state.last.empty()) {
    ++state.repeats;
    return;
  }
  // Must run before the fields below are overwritten, as it prints with the old level and
  // destination.
  PrintRepeats(state);
  state.lastLevel = level;
  state.last = std::string(message);
  state.lastOnStderr = toStderr;
  Print(state, level, message, toStderr);
}
}  // namespace

void Log(LogLevel level, std::string_view message) { Emit(level, message, Reach::Everywhere); }
void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
void LogError(std::string_view message) { Log(LogLevel::Error, message); }
void LogDetail(std::string_view message) { Emit(LogLevel::Info, message, Reach::StderrWhenVerbose); }
void LogToFile(LogLevel level, std::string_view message) { Emit(level, message, Reach::FileOnly); }

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  LogSink previous = std::move(state.sink);
  state.sink = std::move(sink);
  return previous;
}

void SetLogName(std::string name) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.name = std::move(name);
}

void SetLogVerbose(bool verbose) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.verbose = verbose;
}

void SetLogFile(int fd) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The count belongs in the old file, beside the message it refers to.
  PrintRepeats(state);
  state.file = fd;
}

void FlushLog() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  PrintRepeats(state);
  // Forgotten so that the same text, logged next, is printed in full again.
  state.last.clear();
}

}  // namespace engine
