#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/Platform.h"

namespace engine {

// One picture to write into an album, holding all the writer needs: it reads nothing else.
struct PictureJob {
  Bitmap pixels;
  // The folder that may be a link of the player's choosing (the data folder or the pictures
  // folder), and the game's own folders below it, which must be real ones.
  std::filesystem::path base;
  std::filesystem::path below;
  std::string name;  // of the file in the album; numbered when taken (see NumberedName)
  // Encodes the pixels; must allow calls from another thread and outlive the writer.
  ImageCodec* codec = nullptr;
};

struct PictureOutcome {
  bool saved = false;
  std::filesystem::path file;  // the file written; empty on failure
  std::string warning;         // on failure, what went wrong, naming the file or folder
};

// The folder a picture is written in before it takes its name: the prefix of a fresh private
// folder beside the album's pictures, made by mkdtemp (six random characters follow).
inline constexpr const char* kPartialPicturePrefix = ".saving-";

// `name` with " (number)" put before its extension ("shot.png", "shot (2).png"); `name` itself
// for number 1.
std::string NumberedName(const std::string& name, int number);

// Writes the picture into `base / below` without following a link planted below `base`: into a
// fresh private folder beside the target, then moved to the first of `name`, "name (2)", ...
// that nothing holds, so the album never shows a half-written picture and a picture never
// replaces another, nor a link. The outcome names the file written. Blocks; touches nothing but
// the job and the files.
PictureOutcome WritePicture(const PictureJob& job);

// A thread of its own that writes pictures one after another, in the order they come. Only
// the thread touches a job once it is submitted; outcomes come back under the lock. Ending it
// writes what is still queued first, so a picture asked for is never left half-written.
class PictureWriter {
 public:
  // Starts the thread; throws std::system_error when none can be started.
  PictureWriter();
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void Submit(std::uint64_t id, PictureJob job);
  // The outcomes finished since the last call, with their ids, in the order submitted.
  std::vector<std::pair<std::uint64_t, PictureOutcome>> TakeFinished();
  // Blocks until every job submitted so far is written.
  void WaitUntilIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::pair<std::uint64_t, PictureJob>> queue_;
  std::vector<std::pair<std::uint64_t, PictureOutcome>> finished_;
  bool busy_ = false;
  bool stopping_ = false;
  // Last: the thread starts once everything it uses is built.
  std::thread thread_;
};

}  // namespace engine
