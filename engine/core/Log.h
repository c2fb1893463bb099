#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's own diagnostics, written to stderr (and to the log file, when one is set) unless
// a sink is installed (tests capture it). On stderr and in the file a message repeated back to
// back is printed once; how many times it came again follows when another message arrives, or
// at FlushLog. A sink hears every message.
void Log(LogLevel level, std::string_view message);
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
// An Info that goes to stderr only when verbose, and always to the log file.
void LogDetail(std::string_view message);
// To the log file alone: for what the program also tells the player in words of its own.
void LogToFile(LogLevel level, std::string_view message);

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Returns the previous sink; an empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

// The program's name that starts every printed line ("name warning: ..."); "engine" until set.
void SetLogName(std::string name);

// Whether details reach stderr; off by default.
void SetLogVerbose(bool verbose);
// A file descriptor open for writing that every line printed also goes to; -1 for none. Not
// owned: it must stay open until it is replaced. Its lines are counted and flushed the same way.
void SetLogFile(int fd);
// Prints the count of a message still being repeated; the program calls it before it ends.
void FlushLog();

}  // namespace engine
