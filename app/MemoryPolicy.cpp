#include "MemoryPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBuffersOutOfTheHeap() {
#if defined(__GLIBC__)
  // glibc's own starting value, now fixed: setting it turns the raising off.
  constexpr int kLargeBufferBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBufferBytes);
#endif
}
