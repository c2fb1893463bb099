#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/AudioClip.h"
#include "engine/core/SafeFile.h"

namespace engine {

// The frames of a WAV file of 16-bit PCM in one or two channels, read from the file as they are
// played, so that a long sound (the music) is not held decoded whole. Those are the samples a
// decoder would give, unchanged, so the file's own samples need no conversion; any other WAV is
// left to the decoder. The file is opened as ReadRegularFile opens one (a FIFO, a device or a folder
// is refused at once) and read through that descriptor by position, so any thread may read.
class WavFileStream final : public AudioStream {
 public:
  // Nothing when the file cannot be read or is no such WAV, with why in `error`: the fault alone,
  // in lower case, naming no file ("it is a FIFO, not a regular file", "not PCM").
  static std::shared_ptr<WavFileStream> Open(const std::filesystem::path& file, std::string* error);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frameCount() const { return frames_; }
  std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const override;

 private:
  WavFileStream() = default;

  nofollow::UniqueFd fd_;
  std::filesystem::path file_;
  std::uint64_t dataOffset_ = 0;
  std::size_t frames_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  // A failing file is told once, not at every block.
  mutable std::atomic<bool> readFaultLogged_ = false;
};

}  // namespace engine
