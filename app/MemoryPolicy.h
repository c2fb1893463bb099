#pragma once

// Large buffers (decoded pictures, sounds, files read whole) get their own pages from the
// system and give them back when freed. By default glibc raises its threshold for that each time
// such a buffer is freed, after which they come from the heap, whose freed middle is never
// returned: a picture seen once at start-up stayed in the game's memory. Call once at start.
void KeepLargeBuffersOutOfTheHeap();
