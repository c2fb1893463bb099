#include "engine/services/PictureWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "engine/core/SafeFile.h"

namespace engine {

namespace fs = std::filesystem;

std::string NumberedName(const std::string& name, int number) {
  if (number <= 1) return name;
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  const std::size_t split = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, split) + " (" + std::to_string(number) + ")" + name.substr(split);
}

namespace {

constexpr int kMaxNumberedNames = 9999;

// Gives `from` the name `to` unless that name is taken by anything at all, a link included:
// 0, or the errno (EEXIST when taken).
int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // A file system without the flag says so; a link and an unlink do the same job there.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

PictureOutcome WritePicture(const PictureJob& job) {
  const fs::path folder = job.base / job.below;
  const fs::path file = folder / job.name;
  auto fail = [](std::string warning) { return PictureOutcome{false, {}, std::move(warning)}; };
  if (!job.codec) return fail("cannot write " + file.string() + ": no image codec");
  std::error_code ec;
  fs::create_directories(job.base, ec);
  std::string error;
  if (!nofollow::EnsureRealFolders(job.base, job.below, 0700, &error))
    return fail("cannot save " + file.string() + ": " + error);
  const fs::path scratch = nofollow::MakePrivateFolder(folder, kPartialPicturePrefix, &error);
  if (scratch.empty()) return fail("cannot save " + file.string() + ": " + error);
  const fs::path partial = scratch / job.name;
  PictureOutcome outcome;
  if (!job.codec->WritePng(job.pixels, partial, &error)) {
    outcome = fail("cannot write " + file.string() + ": " + error);
  } else {
    // The first free one of "name.png", "name (2).png", ...: another writer taking a name in
    // between only moves this picture on to the next.
    int fault = EEXIST;
    for (int number = 1; number <= kMaxNumberedNames && fault == EEXIST; ++number) {
      const fs::path target = folder / NumberedName(job.name, number);
      fault = RenameWithoutReplacing(partial, target);
      if (fault == 0) outcome = PictureOutcome{true, target, {}};
    }
    if (fault == EEXIST)
      outcome = fail("cannot write " + file.string() + ": every name up to \"" +
                     NumberedName(job.name, kMaxNumberedNames) + "\" is taken");
    else if (fault != 0)
      outcome = fail("cannot write " + file.string() + ": " + std::strerror(fault));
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
