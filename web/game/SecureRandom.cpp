// The browser build's random source: getentropy, which Emscripten serves from the page's
// crypto.getRandomValues, in the place of OpenSSL's.
#include "services/SecureRandom.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

void RandomBytes(std::uint8_t* out, std::size_t n) {
  // getentropy gives at most 256 bytes a call.
  while (n > 0) {
    const std::size_t chunk = std::min<std::size_t>(n, 256);
    if (getentropy(out, chunk) != 0) throw std::runtime_error("the cryptographic random generator failed");
    out += chunk;
    n -= chunk;
  }
}
