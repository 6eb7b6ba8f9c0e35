/*
 * A full buffer, a flush and destruction all lead to drain(), where the first write error sticks
 * and fails later drains.
 */
#include "app/line_output.h"

#include <unistd.h>

#include <cerrno>

LineOutput::LineOutput(int fd) : fd(fd) {
  setp(buffer, buffer + sizeof buffer);
}

LineOutput::~LineOutput() { drain(); }

LineOutput::int_type LineOutput::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  // For an eof argument, returning ch itself would report failure.
  return traits_type::not_eof(ch);
}

int LineOutput::sync() { return drain() ? 0 : -1; }

bool LineOutput::drain() {
  const char* next = pbase();
  const char* const end = pptr();
  // Emptied before the error check, so a failure drops the held bytes instead of retrying them.
  setp(buffer, buffer + sizeof buffer);
  if (error_ != 0) return false;
  while (next < end) {
    const ssize_t written = ::write(fd, next, end - next);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    next += written;
  }
  return true;
}
