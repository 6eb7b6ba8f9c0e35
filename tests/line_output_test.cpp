#include "app/line_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace {

// Reads what is waiting in the pipe `fd`, which holds less than its size.
std::string drainPipe(int fd) {
  std::string text;
  char buffer[256];
  ssize_t length;
  while ((length = read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(length));
  }
  return text;
}

TEST(LineOutputTest, WritesEachFlushAndWhatIsLeftWhenDestroyed) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    LineOutput buffer(ends[1]);
    std::ostream out(&buffer);
    out << "first" << std::endl << "unflushed";
    EXPECT_EQ(buffer.error(), 0);
  }
  close(ends[1]);
  EXPECT_EQ(drainPipe(ends[0]), "first\nunflushed");
  close(ends[0]);
}

}  // namespace
