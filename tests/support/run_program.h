#ifndef TESTS_SUPPORT_RUN_PROGRAM_H_
#define TESTS_SUPPORT_RUN_PROGRAM_H_

#include <fcntl.h>
#include <spawn.h>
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
#include <vector>

// What one run of a program left behind.
struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;         // the wait status
  double seconds = 0;      // wall time
  long peakKibibytes = 0;  // peak resident memory of the child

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

// Starts `program` with no arguments in the folder `dir`, with LOCPATH set to
// `locpath` and empty standard input, through the command words `prefix`
// when there are any. Standard error, and standard output unless `output`
// says otherwise, go to files in `dir`.
// With `measured`, the program runs under /usr/bin/time, which writes its
// peak memory to .rusage in `dir`: the peak that wait4 reports for a direct
// child also counts the memory that this process ever had.
inline pid_t startProgram(const std::string& program,
                          const std::filesystem::path& dir,
                          const std::string& locpath,
                          Output output = Output::kCaptured,
                          bool measured = false,
                          const std::vector<std::string>& prefix = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output == Output::kCaptured) {
    posix_spawn_file_actions_addopen(&actions, 1, ".stdout",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else if (output == Output::kFull) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, ".stderr",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> settings;
  for (char** setting = environ; *setting != nullptr; ++setting) {
    if (std::string(*setting).rfind("LOCPATH=", 0) != 0) {
      settings.push_back(*setting);
    }
  }
  settings.push_back("LOCPATH=" + locpath);
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = prefix;
  words.push_back(program);
  if (measured) {
    words.insert(words.begin(), {"/usr/bin/time", "-f", "%M", "-o", ".rusage"});
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int error =
      posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program);
  return child;
}

// Reads and removes what a finished run left in `dir`.
inline void collectOutput(const std::filesystem::path& dir, ProgramRun& run) {
  run.out = readFile(dir / ".stdout");
  run.err = readFile(dir / ".stderr");
  std::filesystem::remove(dir / ".stdout");
  std::filesystem::remove(dir / ".stderr");
}

// Runs `program` as `startProgram` does, measured, and waits for it.
inline ProgramRun runProgram(const std::string& program,
                             const std::filesystem::path& dir,
                             const std::string& locpath,
                             Output output = Output::kCaptured,
                             const std::vector<std::string>& prefix = {}) {
  const auto start = std::chrono::steady_clock::now();
  // /usr/bin/time would take the closed descriptor for its own file, and
  // would count itself into a limit that the prefix sets.
  const bool measured = output != Output::kClosed && prefix.empty();
  pid_t child = startProgram(program, dir, locpath, output, measured, prefix);
  ProgramRun run;
  if (waitpid(child, &run.status, 0) != child) {
    throw std::runtime_error("wait failed");
  }
  run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  if (measured) run.peakKibibytes = std::stol("0" + readFile(dir / ".rusage"));
  std::filesystem::remove(dir / ".rusage");
  collectOutput(dir, run);
  return run;
}

#endif  // TESTS_SUPPORT_RUN_PROGRAM_H_
