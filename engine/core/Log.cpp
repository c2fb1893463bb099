/*
 * Routes messages to one process-wide sink, falling back to stderr while it is empty.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogSink& Sink() {
  // Built on first use, so logging works even during static initialisation elsewhere.
  static LogSink sink;
  return sink;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
  if (Sink()) {
    Sink()(level, message);
    return;
  }
  // The explicit length matters: a string_view need not end in a null.
  std::fprintf(stderr, "veyrin %s: %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
void LogError(std::string_view message) { Log(LogLevel::Error, message); }

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(Sink());
  // Also replaces the moved-from state left by the line above.
  Sink() = std::move(sink);
  return previous;
}

}  // namespace engine
