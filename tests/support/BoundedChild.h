#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs `body` in a forked child that SIGALRM ends after `seconds`, so a call that would block
// (on a FIFO, say) fails the test instead of hanging it. Answers what `body` returned, or
// nothing when the child did not end by itself (it blocked, crashed or threw).
std::optional<std::string> RunInBoundedChild(const std::function<std::string()>& body, unsigned seconds = 10);

}  // namespace testing_support
