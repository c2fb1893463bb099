/*
 * Opens a 16-bit PCM WAV and reads its frames on demand. Open walks the chunks until it has a
 * format and then the samples, and returns a stream only when both are usable; the samples stay in
 * the file. Read turns a frame number into a byte offset from what Open stored. After Open those
 * values no longer change, and the reads carry their own offset, so no file position is shared
 * between callers.
 */
#include "engine/core/audio/WavFileStream.h"

#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Each high byte is widened to unsigned before its shift: a top byte of 0x80 shifted by 24 would
// not fit a signed int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Reads `count` bytes at `offset`, through short reads and interruptions; how many it got.
std::size_t ReadAt(int fd, std::uint64_t offset, void* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, static_cast<char*>(out) + done, count - done, static_cast<off_t>(offset + done));
    // An interrupted read delivered nothing, so the same offset is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file, a negative result an error; both end the loop, and the caller
    // tells them from success by the short count.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

constexpr std::uint16_t kPcm = 1;
// WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of its sub-format.
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<WavFileStream> WavFileStream::Open(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<WavFileStream> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::string fault;
  std::uintmax_t end = 0;
  // Streamed, so never held whole: any size a file may have.
  const FileReadOptions options{.maxBytes = std::numeric_limits<std::uintmax_t>::max()};
  nofollow::UniqueFd fd(OpenRegularFileForReading(file, options, &fault, &end));
  if (!fd) return fail(fault);
  std::shared_ptr<WavFileStream> stream(new WavFileStream());
  stream->file_ = file;
  std::array<unsigned char, 12> riff{};
  if (ReadAt(fd.get(), 0, riff.data(), riff.size()) != riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");
  bool haveFormat = false;
  std::uint16_t bits = 0, blockAlign = 0;
  // The bound keeps body at or below end, so end - body further down cannot wrap around.
  for (std::uint64_t at = 12; at + 8 <= end;) {
    std::array<unsigned char, 8> head{};
    if (ReadAt(fd.get(), at, head.data(), head.size()) != head.size()) return fail("a chunk header cannot be read");
    const std::uint64_t size = Le32(head.data() + 4), body = at + 8;
    if (std::memcmp(head.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 26> fmt{};
      if (size < 16 || size > end - body) return fail("a short format chunk");
      // 26 bytes reach just past the first two bytes of the sub-format at offset 24. A plain
      // 16-byte chunk is read as 16, and the rest of the array stays zero.
      const std::size_t wanted = size < fmt.size() ? static_cast<std::size_t>(size) : fmt.size();
      if (ReadAt(fd.get(), body, fmt.data(), wanted) != wanted) return fail("the format chunk cannot be read");
      std::uint16_t tag = Le16(fmt.data());
      // An extensible chunk too short to hold its sub-format gets tag 0 and is refused as not PCM.
      if (tag == kExtensible) tag = size >= 26 ? Le16(fmt.data() + 24) : 0;
      if (tag != kPcm) return fail("not PCM");
      stream->channels_ = Le16(fmt.data() + 2);
      // A rate too large for int turns negative here and is refused when the data chunk is
      // reached.
      stream->sampleRate_ = static_cast<int>(Le32(fmt.data() + 4));
      blockAlign = Le16(fmt.data() + 12);
      bits = Le16(fmt.data() + 14);
      haveFormat = true;
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      if (!haveFormat) return fail("samples before their format");
      if (bits != 16) return fail("samples of " + std::to_string(bits) + " bits, not 16");
      if (stream->channels_ < 1 || stream->channels_ > 2) return fail(std::to_string(stream->channels_) + " channels");
      if (stream->sampleRate_ <= 0) return fail("no sample rate");
      // Mono must have 2-byte frames and stereo 4. This also keeps the division below from
      // dividing by zero.
      if (blockAlign != stream->channels_ * 2) return fail("frames of " + std::to_string(blockAlign) + " bytes");
      // A file cut short plays what it holds, as a decoder would read it.
      const std::uint64_t held = size < end - body ? size : end - body;
      stream->dataOffset_ = body;
      // Only whole frames count: 10 bytes of stereo give 2 frames, and the last 2 bytes are left
      // out.
      stream->frames_ = static_cast<std::size_t>(held / blockAlign);
      if (stream->frames_ == 0) return fail("no samples");
      stream->fd_ = std::move(fd);
      return stream;
    }
    // RIFF chunks are padded to an even length and the size leaves the pad byte out: a chunk at 12
    // of size 5 has its body at 20 and the next header at 26.
    at = body + size + (size & 1);
  }
  return fail("no samples");
}

std::size_t WavFileStream::Read(std::size_t first, std::int16_t* out, std::size_t frames) const {
  if (first >= frames_) return 0;
  // Compared by subtraction so that a huge request cannot overflow. With 10000 frames in all,
  // asking for 8192 from 8192 gives 1808.
  if (frames > frames_ - first) frames = frames_ - first;
  const std::size_t bytes = frames * static_cast<std::size_t>(channels_) * 2;
  const std::size_t read =
      ReadAt(fd_.get(), dataOffset_ + static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(channels_) * 2,
             out, bytes);
  const std::size_t got = read / (static_cast<std::size_t>(channels_) * 2);
  // The exchange lets just one caller log, even when several threads fail at once. It comes second
  // so that a full read leaves the flag alone.
  if (got < frames && !readFaultLogged_.exchange(true)) {
    LogWarning("cannot read sound " + file_.string() + " past frame " + std::to_string(first + got) +
               "; it plays silent there");
  }
  // The file's samples are little-endian; so are those of every machine the game runs on, but
  // not by any rule.
  if constexpr (std::endian::native == std::endian::big) {
    // Converted in place: both bytes of a sample are read before that sample is overwritten.
    auto* raw = reinterpret_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < got * static_cast<std::size_t>(channels_); ++i)
      out[i] = static_cast<std::int16_t>(Le16(raw + 2 * i));
  }
  return got;
}

}  // namespace engine
