/*
 * Draws random bytes from OpenSSL; a count of zero leaves the buffer untouched.
 */
#include "services/SecureRandom.h"

#include <stdexcept>

#include <openssl/rand.h>

void RandomBytes(std::uint8_t* out, std::size_t n) {
  if (n > 0 && RAND_bytes(out, static_cast<int>(n)) != 1)
    throw std::runtime_error("the cryptographic random generator failed");
}
