// Put before every file of the browser build (-include): what Emscripten 3.1.6's libc++ 13
// lacks of the C++20 library the code uses, so the sources stay as the desktop compiles them.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {
// libc++ has it from version 14; clang's builtin does the work either way.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// libc++ 13 reads only integers with from_chars. Floating point through strtod (the "C" locale
// in WebAssembly), held to what from_chars takes: no leading blanks or "+", no hexadecimal.
template <class F>
requires is_floating_point_v<F>
inline from_chars_result from_chars(const char* first, const char* last, F& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || isspace(static_cast<unsigned char>(*p)) ||
      (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
    return {first, errc::invalid_argument};
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const long double parsed = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<F>(parsed);
  return {stop, errc{}};
}
}  // namespace std
#endif
