// Runs the program once on every document of the W3C XML conformance suite,
// each copied as widgets.xml into a folder of its own, several at a time.
// Each run must exit 0 and write either a listing and nothing else, or
// nothing on standard output and one line on standard error that begins
// with one of the program's own messages.
//
// Usage: conformance_sweep ZIP UNPACK_DIR PROGRAM LOCPATH
// Exits 77 (skipped) when ZIP does not exist.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kTimeLimitSeconds = 20;

const char* const kPrefixes[] = {
    "Key not found. : key=",
    "SAXParseException : ",
    "Document not read to its end. : ",
    "XMLException : ",
    "Entity declaration not allowed. : name=",
    "External DTD not allowed. : systemId=",
    "Nesting too deep. : limit=",
    "Error in Construction",
};

// Returns the kind of a run's result, or "" when the run broke a rule.
std::string kindOf(const ProgramRun& run) {
  if (!run.exitedWith(0)) return "";
  if (run.err.empty()) return run.out.empty() ? "" : "listing";
  if (!run.out.empty() || run.err.back() != '\n' ||
      std::count(run.err.begin(), run.err.end(), '\n') != 1) {
    return "";
  }
  for (const char* prefix : kPrefixes) {
    if (run.err.rfind(prefix, 0) == 0) {
      std::string kind(prefix);
      return kind.substr(0, kind.find(" :"));
    }
  }
  return "";
}

struct Job {
  fs::path document;
  std::unique_ptr<TempDir> dir;
  Clock::time_point start;
  bool killed = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: conformance_sweep ZIP UNPACK_DIR PROGRAM LOCPATH\n";
    return 2;
  }
  const fs::path zip = argv[1];
  const fs::path unpacked = argv[2];
  const std::string program = fs::absolute(argv[3]).string();
  const std::string locpath = fs::absolute(argv[4]).string();
  if (!fs::exists(zip)) {
    std::cout << "The XML conformance suite is not at " << zip
              << "; the sweep is skipped.\n";
    return 77;
  }
  if (!fs::exists(unpacked / "xmlconf")) {
    fs::create_directories(unpacked);
    std::string command = "cd '" + unpacked.string() +
                          "' && cmake -E tar xf '" +
                          fs::absolute(zip).string() + "'";
    if (std::system(command.c_str()) != 0) {
      std::cerr << "cannot unpack " << zip << "\n";
      return 1;
    }
  }

  std::vector<fs::path> documents;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") {
      documents.push_back(entry.path());
    }
  }
  std::sort(documents.begin(), documents.end());

  // Runs spend much of their time waiting (the leak check at exit), so more
  // runs than cores keep the cores busy.
  const unsigned jobs = 2 * std::max(1u, std::thread::hardware_concurrency());
  std::map<pid_t, Job> running;
  std::map<std::string, int> kinds;
  int failed = 0;
  double slowest = 0;
  auto next = documents.begin();
  while (next != documents.end() || !running.empty()) {
    while (next != documents.end() && running.size() < jobs) {
      Job job{*next++, std::make_unique<TempDir>(), Clock::now()};
      fs::copy_file(job.document, job.dir->path() / "widgets.xml");
      pid_t pid = startProgram(program, job.dir->path(), locpath);
      running.emplace(pid, std::move(job));
    }
    ProgramRun run;
    pid_t pid = waitpid(-1, &run.status, WNOHANG);
    if (pid <= 0) {
      for (auto& [child, job] : running) {
        if (!job.killed &&
            Clock::now() - job.start >
                std::chrono::duration<double>(kTimeLimitSeconds)) {
          kill(child, SIGKILL);
          job.killed = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    Job job = std::move(running.at(pid));
    running.erase(pid);
    run.seconds =
        std::chrono::duration<double>(Clock::now() - job.start).count();
    slowest = std::max(slowest, run.seconds);
    collectOutput(job.dir->path(), run);
    std::string kind = kindOf(run);
    if (kind.empty() || job.killed) {
      ++failed;
      std::cout << "FAILED " << fs::relative(job.document, unpacked).string()
                << (job.killed ? " (timed out)" : "") << "\n  status "
                << run.status << ", stdout " << run.out.size()
                << " bytes, stderr: " << run.err.substr(0, 300) << "\n";
    } else {
      ++kinds[kind];
    }
  }

  std::cout << "Documents swept: " << documents.size() << "\n";
  for (const auto& [kind, count] : kinds) {
    std::cout << "  " << kind << ": " << count << "\n";
  }
  std::cout << "  slowest run: " << slowest << " s\n";
  std::cout << documents.size() - failed << " passed, " << failed
            << " failed\n";
  return failed == 0 ? 0 : 1;
}
