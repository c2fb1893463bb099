/*
 * Runs a function in a forked process and carries its string back through a pipe. The child's exit
 * status decides whether the text counts, so partial output from a failed child is dropped.
 */
#include "support/BoundedChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace testing_support {

std::optional<std::string> RunInBoundedChild(const std::function<std::string()>& body, unsigned seconds) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(seconds);
    int status = 0;
    try {
      const std::string answer = body();
      // One write may accept only part of a long answer, so the loop resumes after the bytes
      // already taken.
      for (std::size_t done = 0; done < answer.size();) {
        const ssize_t n = ::write(out[1], answer.data() + done, answer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          status = 1;
          break;
        }
        done += static_cast<std::size_t>(n);
      }
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  ::close(out[1]);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the child's end is closed. Draining before waitpid matters: a child blocked on a
    // full pipe could not exit.
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // Death by SIGALRM is not a normal exit, so it yields nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

}  // namespace testing_support
