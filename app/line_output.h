#ifndef APP_LINE_OUTPUT_H_
#define APP_LINE_OUTPUT_H_

#include <streambuf>

/// A stream buffer that hands what it holds to a file descriptor in one
/// write(2) each time the stream is flushed, and so one write per line when
/// every line ends with std::endl. It needs no heap memory. A failed write
/// fails the flush, and its error is kept.
class LineOutput : public std::streambuf {
 public:
  /// Writes to the open file descriptor `fd`.
  explicit LineOutput(int fd);
  /// Writes out what the buffer still holds.
  ~LineOutput() override;
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  /// Returns the errno of the first write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  // Writes the held bytes out and empties the buffer; false on failure.
  bool drain();

  int fd;
  int error_ = 0;
  // Lines longer than this go out in more than one write.
  char buffer[64 * 1024];
};

#endif  // APP_LINE_OUTPUT_H_
