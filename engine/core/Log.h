#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's own diagnostics, written to stderr unless a sink is installed (tests capture it).
void Log(LogLevel level, std::string_view message);
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Returns the previous sink; an empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

}  // namespace engine
