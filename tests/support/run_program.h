#ifndef TESTS_SUPPORT_RUN_PROGRAM_H_
#define TESTS_SUPPORT_RUN_PROGRAM_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// What one run of a program left behind.
struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;          // the wait status
  double seconds = 0;       // wall time
  long peakKibibytes = 0;   // peak resident memory of the child

  bool exitedWith(int code) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
  }
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where a run's standard output goes.
enum class Output { kCaptured, kClosed, kFull };

// Runs `program` with no arguments in the folder `dir`, with LOCPATH set to
// `locpath` and empty standard input. Standard error, and standard output
// unless `output` says otherwise, are captured in the result.
inline ProgramRun runProgram(const std::string& program,
                      const std::filesystem::path& dir,
                      const std::string& locpath,
                      Output output = Output::kCaptured) {
  const std::filesystem::path outFile = dir / ".stdout";
  const std::filesystem::path errFile = dir / ".stderr";
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = -1;
    if (output == Output::kCaptured) {
      out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else if (output == Output::kFull) {
      out = open("/dev/full", O_WRONLY);
    }
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    if (out >= 0) {
      dup2(out, 1);
    } else {
      close(1);  // a closed standard output
    }
    dup2(err, 2);
    setenv("LOCPATH", locpath.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ProgramRun run;
  rusage usage{};
  if (wait4(child, &run.status, 0, &usage) != child) {
    throw std::runtime_error("wait failed");
  }
  run.seconds = std::chrono::duration<double>(
                    std::chrono::steady_clock::now() - start)
                    .count();
  run.peakKibibytes = usage.ru_maxrss;
  if (output == Output::kCaptured) run.out = readFile(outFile);
  run.err = readFile(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

#endif  // TESTS_SUPPORT_RUN_PROGRAM_H_
