/*
 * Fills a buffer from getrandom, looping because one call may return fewer bytes than asked, and
 * reads whatever remains from /dev/urandom when getrandom fails outright.
 */
#include "base/text/system_random.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace sf9::base {
namespace {

bool from_urandom(unsigned char* out, std::size_t n) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (n > 0) {
    const ssize_t got = ::read(fd, out, n);
    if (got < 0 && errno == EINTR) continue;
    // A read of zero bytes means end of file, so the loop stops and the short count makes the
    // result false.
    if (got <= 0) break;
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  ::close(fd);
  return n == 0;
}

}  // namespace

bool system_random(void* out, std::size_t n) noexcept {
  auto* bytes = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ssize_t got = ::getrandom(bytes, n, 0);
    if (got < 0 && errno == EINTR) continue;
    // A kernel older than getrandom, or a sandbox that forbids it.
    if (got <= 0) return from_urandom(bytes, n);
    bytes += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace sf9::base
