#pragma once

// The game's own logging facade. Every operation does nothing: no log text of the game reaches
// any output. Callers still build their messages; the overloads accept whatever they pass
// (a message, a context, format arguments, log kinds, ray start/direction/colour/duration).
class Debug {
 public:
  static void Log(const auto&...) {}
  static void LogWarning(const auto&...) {}
  static void LogError(const auto&...) {}
  static void LogAssertion(const auto&...) {}
  static void LogFormat(const auto&...) {}
  static void LogWarningFormat(const auto&...) {}
  static void LogErrorFormat(const auto&...) {}
  static void LogAssertionFormat(const auto&...) {}
  static void LogException(const auto&) {}
  static void DrawRay(const auto&...) {}
};
