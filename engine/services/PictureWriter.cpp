#include "engine/services/PictureWriter.h"

#include <exception>
#include <system_error>

#include "engine/core/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

PictureOutcome WritePicture(const PictureJob& job) {
  const fs::path folder = job.base / job.below;
  const fs::path file = folder / job.name;
  auto fail = [](std::string warning) { return PictureOutcome{false, {}, std::move(warning)}; };
  if (!job.codec) return fail("cannot write " + file.string() + ": no image codec");
  std::error_code ec;
  fs::create_directories(job.base, ec);
  std::string error;
  if (!nofollow::EnsureRealFolders(job.base, job.below, 0755, &error))
    return fail("cannot save " + file.string() + ": " + error);
  const fs::path scratch = nofollow::MakePrivateFolder(folder, ".saving-", &error);
  if (scratch.empty()) return fail("cannot save " + file.string() + ": " + error);
  const fs::path partial = scratch / job.name;
  PictureOutcome outcome;
  if (!job.codec->WritePng(job.pixels, partial, &error)) {
    outcome = fail("cannot write " + file.string() + ": " + error);
  } else {
    fs::rename(partial, file, ec);
    outcome = ec ? fail("cannot write " + file.string() + ": " + ec.message()) : PictureOutcome{true, file, {}};
  }
  fs::remove_all(scratch, ec);
  return outcome;
}

PictureWriter::PictureWriter() : thread_([this] { Run(); }) {}

PictureWriter::~PictureWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PictureWriter::Submit(std::uint64_t id, PictureJob job) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(id, std::move(job));
  }
  wake_.notify_one();
}

std::vector<std::pair<std::uint64_t, PictureOutcome>> PictureWriter::TakeFinished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void PictureWriter::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void PictureWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything asked for is written
    auto [id, job] = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    PictureOutcome outcome;
    // Nothing may escape the thread: a fault is the picture's failure, not the game's end.
    try {
      outcome = WritePicture(job);
    } catch (const std::exception& e) {
      outcome = {false, {}, "cannot write " + (job.base / job.below / job.name).string() + ": " + e.what()};
    }
    job.pixels = {};  // the copy goes here, outside the lock
    lock.lock();
    finished_.emplace_back(id, std::move(outcome));
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
