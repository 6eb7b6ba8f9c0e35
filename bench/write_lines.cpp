// The floor of printing a listing: writes the file LISTING back to standard
// output line by line, one write(2) per line, as any program that flushes
// each line must at least do.
//
// Usage: write_lines LISTING
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_lines LISTING\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string listing(std::istreambuf_iterator<char>(in), {});
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    end = end == std::string::npos ? listing.size() : end + 1;
    while (start < end) {
      const ssize_t written = ::write(1, listing.data() + start, end - start);
      if (written < 0) {
        if (errno == EINTR) continue;
        std::perror("write_lines");
        return 1;
      }
      start += written;
    }
  }
  return 0;
}
