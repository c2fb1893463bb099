/*
 * Splits stage plays into blocks, plays the blocks in forked worker processes and gathers the
 * results in block order. The workers draw block numbers from one atomic counter in shared memory.
 * A finished block comes back over its worker's own pipe as one text line, which the parent
 * decodes into the result slot of that number. The seeds of a block come from the run seed, the
 * stage and the block index, so it makes no difference to them which worker plays it.
 */
#include "simplayer/Runs.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "simplayer/TempFolder.h"

namespace simplayer {

namespace {

// SplitMix64: spreads nearby numbers (stage 3 block 1, stage 3 block 2) to unrelated seeds.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Mixing between the two numbers keeps stage 3 block 1 apart from stage 1 block 3, which a plain
// xor of them would not. The salt goes in last: salts 0 and 1 give two seeds for one block that
// differ in the lowest bit.
std::uint64_t BlockSeed(std::uint64_t seed, const Block& block, std::uint64_t salt) {
  return Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(block.stageId)) ^ static_cast<std::uint64_t>(block.index)) ^
         salt;
}

// Block 7 with one cleared and one lost play becomes "ok 7 1:12.500000:9 0:30.000000:14". The
// parent gets the seconds rounded to six decimals.
std::string Encode(std::size_t job, const BlockResult& result) {
  std::ostringstream line;
  line << "ok " << job;
  char number[64];
  for (const PlayResult& p : result.plays) {
    std::snprintf(number, sizeof number, " %d:%.6f:%d", p.cleared ? 1 : 0, p.seconds, p.turns);
    line << number;
  }
  line << '\n';
  return line.str();
}

// A write to a pipe may take just part of the text, so the loop goes on from the first byte not
// yet taken.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// A worker: takes blocks by number off the shared counter until none is left.
[[noreturn]] void Work(const std::vector<Block>& blocks, const RunSettings& settings, std::atomic<std::size_t>* next,
                       int fd) {
  int status = 0;
  try {
    for (std::size_t job = next->fetch_add(1); job < blocks.size(); job = next->fetch_add(1))
      WriteAll(fd, Encode(job, PlayBlock(blocks[job], settings)));
  } catch (const std::exception& e) {
    std::string what = e.what();
    // The parent splits replies at newlines, so a message of several lines would be cut after its
    // first.
    for (char& c : what)
      if (c == '\n') c = ' ';
    WriteAll(fd, "error " + what + "\n");
    status = 1;
  }
  close(fd);
  // Straight out: the parent's copies of everything else are not this process's to tear down.
  _exit(status);
}

}  // namespace

BlockResult PlayBlock(const Block& block, const RunSettings& settings) {
  // Declared before the session, so the folder is removed after the session is gone.
  TempFolder data("veyrin-sim-data");
  GameSession session(block.assets, data.path(), BlockSeed(settings.seed, block, 0), settings.frameSeconds);
  Dice dice(BlockSeed(settings.seed, block, 1));
  BlockResult result{block.stageId, block.index, {}};
  session.Deal(block.stageId);
  for (int run = 0; run < block.runs; ++run) {
    if (run > 0) session.Retry();
    result.plays.push_back(session.Play(settings.model, dice));
  }
  return result;
}

std::vector<BlockResult> PlayBlocks(const std::vector<Block>& blocks, const RunSettings& settings, int workers,
                                    const std::function<void(const BlockResult&)>& onDone) {
  std::vector<BlockResult> results(blocks.size());
  if (blocks.empty()) return results;
  if (workers < 1) workers = 1;
  // Ordinary memory would become a private copy in each worker, and all of them would play block 0
  // onwards. A shared mapping made before the first fork stays one counter.
  auto* next = static_cast<std::atomic<std::size_t>*>(
      mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (next == MAP_FAILED)
    throw std::runtime_error(std::string("cannot share the job counter: ") + std::strerror(errno));
  new (next) std::atomic<std::size_t>(0);
  std::fflush(nullptr);  // nothing buffered is written twice

  std::map<int, pid_t> pipes;  // read end -> worker
  std::map<int, std::string> pending;
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
    if (pid == 0) {
      close(fds[0]);
      for (auto& [fd, unused] : pipes) close(fd);
      Work(blocks, settings, next, fds[1]);
    }
    // The parent has to drop its copy of the write end, or read would not report end of file once
    // the worker exits. Doing it before the next fork also keeps later workers from inheriting it.
    close(fds[1]);
    pipes[fds[0]] = pid;
  }

  std::string failure;
  std::size_t received = 0;
  while (!pipes.empty()) {
    std::vector<pollfd> waits;
    for (auto& [fd, unused] : pipes) waits.push_back({fd, POLLIN, 0});
    if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) break;
    for (const pollfd& w : waits) {
      if (!(w.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = read(w.fd, buffer, sizeof buffer);
      // At end of file the worker is collected. The first failure is kept, so a message it sent
      // earlier wins over this general one.
      if (n <= 0) {
        close(w.fd);
        int status = 0;
        waitpid(pipes[w.fd], &status, 0);
        if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
          failure = "a worker stopped before its blocks were done";
        pipes.erase(w.fd);
        continue;
      }
      // One read may end in the middle of a line or bring several, so bytes wait here per worker
      // until their newline arrives.
      std::string& text = pending[w.fd];
      text.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
        std::istringstream line(text.substr(0, end));
        std::string kind;
        line >> kind;
        if (kind == "error") {
          std::string rest;
          std::getline(line, rest);
          if (failure.empty()) failure = rest.empty() ? "a worker failed" : rest.substr(1);
          continue;
        }
        std::size_t job = 0;
        line >> job;
        if (job >= blocks.size()) continue;
        BlockResult& result = results[job];
        result.stageId = blocks[job].stageId;
        result.index = blocks[job].index;
        std::string play;
        while (line >> play) {
          PlayResult p;
          int cleared = 0;
          if (std::sscanf(play.c_str(), "%d:%lf:%d", &cleared, &p.seconds, &p.turns) != 3) continue;
          p.cleared = cleared != 0;
          result.plays.push_back(p);
        }
        ++received;
        if (onDone) onDone(result);
      }
    }
  }
  munmap(next, sizeof(std::atomic<std::size_t>));
  if (!failure.empty()) throw std::runtime_error(failure);
  // A block counts once its "ok" line is in, so a lower count means that some result slots are
  // still empty.
  if (received != blocks.size()) throw std::runtime_error("some blocks never came back from the workers");
  return results;
}

// With 120 runs and blocks of 50, each stage gets blocks 0, 1 and 2 with 50, 50 and 20 runs. Zero
// runs give no blocks.
std::vector<Block> SplitRuns(const std::filesystem::path& assets, const std::vector<int>& stageIds, int runs,
                             int blockRuns) {
  std::vector<Block> blocks;
  if (blockRuns < 1) blockRuns = 1;
  for (int stage : stageIds)
    for (int index = 0, done = 0; done < runs; ++index, done += blockRuns)
      blocks.push_back({assets, stage, index, std::min(blockRuns, runs - done)});
  return blocks;
}

}  // namespace simplayer
