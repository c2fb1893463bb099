// Ours rather than a library's: see FrameTask.h.
#pragma once

// The one place the coroutine header is reached, so a toolchain that only has the
// experimental header needs a change here alone. Emscripten's libc++ (3.1.6, clang 14) has
// only the experimental one, and is named so that a newer sysroot's <coroutine> is not
// mixed with a clang that lowers coroutines the experimental way.
#if !defined(__EMSCRIPTEN__) && __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
