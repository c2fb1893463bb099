#pragma once

#include <cstdint>
#include <string>

// WAV files written byte by byte, independent of the readers under test.
namespace testing_support {

inline void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<std::uint16_t>(v & 0xffff));
  Put16(s, static_cast<std::uint16_t>(v >> 16));
}
// A chunk with its id and size, padded to an even length as the format asks.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string s = id;
  Put32(s, static_cast<std::uint32_t>(body.size()));
  s += body;
  if (body.size() % 2) s += '\0';
  return s;
}
// The body of a "fmt " chunk: encoding `tag`, channels, bits per sample and rate.
inline std::string Format(std::uint16_t tag, int channels, int bits, int rate = 44100) {
  std::string f;
  Put16(f, tag);
  Put16(f, static_cast<std::uint16_t>(channels));
  Put32(f, static_cast<std::uint32_t>(rate));
  Put32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(f, static_cast<std::uint16_t>(bits));
  return f;
}
// A RIFF WAVE file of `chunks`.
inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  Put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

}  // namespace testing_support
