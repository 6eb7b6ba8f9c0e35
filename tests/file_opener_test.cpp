#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/detail/descriptor_input.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/parse_memory.h>

#include "support/temp_dir.h"

namespace {

using xmlfactory::detail::ByteBudget;
using xmlfactory::detail::ByteBudgetExceeded;
using xmlfactory::detail::Descriptor;
using xmlfactory::detail::DescriptorInputSource;
using xmlfactory::detail::FileIdentity;
using xmlfactory::detail::joinPath;
using xmlfactory::detail::normalPath;
using xmlfactory::detail::openBeneath;
using xmlfactory::detail::openDocument;
using xmlfactory::detail::OpenResult;
using xmlfactory::detail::OpenStatus;
using xmlfactory::detail::parentPath;
using xmlfactory::detail::PathParts;
using xmlfactory::detail::relativePath;
using xmlfactory::detail::Resolution;
using xmlfactory::detail::RootFolder;
namespace fs = std::filesystem;

// Every path of up to `count` pieces, each of them a name, a dot, a dot-dot
// or slashes.
std::vector<std::string> pathsOf(int count) {
  std::vector<std::string> paths = {""};
  for (std::size_t from = 0, end = 1; count-- > 0; end = paths.size()) {
    for (; from < end; ++from) {
      for (const char* piece : {"a", "b", ".", "..", "/", "//"}) {
        paths.push_back(paths[from] + piece);
      }
    }
  }
  return paths;
}

// The identity of the file at `path`.
FileIdentity identityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) ADD_FAILURE() << "no " << path;
  return {status.st_dev, status.st_ino};
}

// The number of descriptors this process has open.
int openDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"),
                                        fs::directory_iterator()));
}

// Replaces "{key}" in `text` with `value`.
std::string replaced(std::string text, const std::string& key,
                     const std::string& value) {
  if (auto at = text.find(key); at != std::string::npos) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// Makes `folder` the working directory for as long as it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& folder)
      : saved(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (saved.get() < 0 || ::chdir(folder.c_str()) != 0) {
      throw std::runtime_error("cannot change the working directory");
    }
  }
  ~WorkingDirectory() {
    if (::fchdir(saved.get()) != 0) std::abort();
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  Descriptor saved;
};

// A folder "root" with files, folders, a FIFO and links, beside a file that
// lies outside it.
class FileOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "root/sub/inner");
    dir.write("outside.xml", "outside");
    dir.write("root/a.xml", "a");
    dir.write("root/sub/b.xml", "b");
    dir.write("root/sub/inner/c.xml", "c");
    ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);
    fs::create_symlink("sub/b.xml", root() / "link-in.xml");
    fs::create_symlink("../outside.xml", root() / "link-out.xml");
    fs::create_symlink("./../outside.xml", root() / "dot-out.xml");
    fs::create_symlink("../../outside.xml", root() / "sub/out.xml");
    fs::create_symlink(root() / "a.xml", root() / "absolute-in.xml");
    // A chain of 41 links to a.xml: chain0 -> chain1 -> ... -> chain40.
    for (int link = 0; link < 40; ++link) {
      fs::create_symlink("chain" + std::to_string(link + 1),
                         root() / ("chain" + std::to_string(link)));
    }
    fs::create_symlink("a.xml", root() / "chain40");
    fs::create_directory_symlink("..", root() / "up");
    fs::create_directory_symlink("..", root() / "sub/parent");
    fs::create_directory_symlink("sub/inner", root() / "deep");
  }

  fs::path root() const { return dir.path() / "root"; }

  TempDir dir;
};

struct OpenCase {
  const char* name;
  const char* folder;  // the including document's, relative to the root
  const char* href;    // {root}: the root's path; {long}: a 300-byte name
  OpenStatus status;
  int error = 0;
  const char* file = nullptr;    // the name, relative to the root, if opened
  const char* target = nullptr;  // the file it is, relative to the root
};

class OpenTable
    : public FileOpenerTest,
      public ::testing::WithParamInterface<std::tuple<Resolution, OpenCase>> {};

// An href opens a regular file beneath the root, by the kernel or by the
// walk alike, or it is refused, missing, or not a file.
TEST_P(OpenTable, OpensOnlyFilesBeneathTheRoot) {
  const auto& [resolution, param] = GetParam();
  const RootFolder folder(root().string(), resolution);
  const std::string href =
      replaced(replaced(param.href, "{root}", folder.path()), "{long}",
               std::string(300, 'x'));
  const OpenResult result = folder.open(param.folder, href);
  ASSERT_EQ(result.status, param.status);
  EXPECT_EQ(result.error, param.error);
  if (result.status != OpenStatus::kOpened) {
    EXPECT_EQ(result.file.descriptor.get(), -1);
    return;
  }
  const int fd = result.file.descriptor.get();
  EXPECT_EQ(result.file.name, folder.path() + "/" + param.file);
  EXPECT_EQ(result.file.identity, identityOf(root() / param.target));
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

const OpenCase kOpenCases[] = {
    {"Plain", "", "a.xml", OpenStatus::kOpened, 0, "a.xml", "a.xml"},
    {"InSubfolder", "", "sub/b.xml", OpenStatus::kOpened, 0, "sub/b.xml",
     "sub/b.xml"},
    {"FromSubfolder", "sub", "b.xml", OpenStatus::kOpened, 0, "sub/b.xml",
     "sub/b.xml"},
    {"DotDotInside", "sub", "../a.xml", OpenStatus::kOpened, 0, "a.xml",
     "a.xml"},
    {"DotDotOut", "", "../outside.xml", OpenStatus::kRefused, EXDEV},
    {"DotDotOutFromSubfolder", "sub", "../../outside.xml", OpenStatus::kRefused,
     EXDEV},
    {"DotDotOutAndBack", "", "../root/a.xml", OpenStatus::kOpened, 0, "a.xml",
     "a.xml"},
    {"Absolute", "", "/etc/hostname", OpenStatus::kRefused, EXDEV},
    {"AbsoluteInside", "sub", "{root}/a.xml", OpenStatus::kRefused, EXDEV},
    {"LinkIn", "", "link-in.xml", OpenStatus::kOpened, 0, "link-in.xml",
     "sub/b.xml"},
    {"FolderLinkIn", "", "deep/c.xml", OpenStatus::kOpened, 0, "deep/c.xml",
     "sub/inner/c.xml"},
    {"FolderLinkUpInside", "sub", "parent/a.xml", OpenStatus::kOpened, 0,
     "sub/parent/a.xml", "a.xml"},
    {"LinkOut", "", "link-out.xml", OpenStatus::kRefused, EXDEV},
    {"LinkOutFromSubfolder", "sub", "out.xml", OpenStatus::kRefused, EXDEV},
    {"LinkOutThroughDot", "", "dot-out.xml", OpenStatus::kRefused, EXDEV},
    {"AbsoluteLinkInside", "", "absolute-in.xml", OpenStatus::kRefused, EXDEV},
    {"FolderLinkOut", "", "up/outside.xml", OpenStatus::kRefused, EXDEV},
    {"FortyLinks", "", "chain1", OpenStatus::kOpened, 0, "chain1", "a.xml"},
    {"FortyOneLinks", "", "chain0", OpenStatus::kRefused, ELOOP},
    {"Folder", "", "sub", OpenStatus::kNotAFile},
    {"FolderWithSlash", "", "sub/", OpenStatus::kNotAFile},
    {"RootItself", "", "", OpenStatus::kNotAFile},
    {"FolderLink", "", "deep", OpenStatus::kNotAFile},
    {"FolderLinkWithSlash", "", "deep/", OpenStatus::kNotAFile},
    {"FileLinkWithSlash", "", "link-in.xml/", OpenStatus::kNotFound, ENOTDIR},
    {"FolderLinkToRoot", "", "sub/parent", OpenStatus::kNotAFile},
    {"Fifo", "", "fifo", OpenStatus::kNotAFile},
    {"Missing", "", "absent.xml", OpenStatus::kNotFound, ENOENT},
    {"FileAsFolder", "", "a.xml/b.xml", OpenStatus::kNotFound, ENOTDIR},
    {"FileWithSlash", "", "a.xml/", OpenStatus::kNotFound, ENOTDIR},
    {"NameTooLong", "", "{long}", OpenStatus::kFailed, ENAMETOOLONG},
};

INSTANTIATE_TEST_SUITE_P(
    Hrefs, OpenTable,
    ::testing::Combine(::testing::Values(Resolution::kKernel,
                                         Resolution::kWalk),
                       ::testing::ValuesIn(kOpenCases)),
    [](const auto& info) {
      return std::string(std::get<1>(info.param).name) +
             (std::get<0>(info.param) == Resolution::kKernel ? "_Kernel"
                                                             : "_Walk");
    });

// A path given straight to openBeneath is refused when absolute, even one
// that names a file of the folder.
TEST_F(FileOpenerTest, OpenBeneathRefusesAbsolutePaths) {
  for (const Resolution resolution : {Resolution::kKernel, Resolution::kWalk}) {
    const RootFolder folder(root().string(), resolution);
    const OpenResult result = openBeneath(
        folder.descriptor(), folder.path() + "/a.xml", "a.xml", resolution);
    EXPECT_EQ(result.status, OpenStatus::kRefused);
    EXPECT_EQ(result.error, EXDEV);
  }
}

// Given straight to openBeneath, with no lexical normalisation first, ".."
// after a folder link climbs from where the link leads.
TEST_F(FileOpenerTest, OpenBeneathClimbsFromWhereALinkLeads) {
  for (const Resolution resolution : {Resolution::kKernel, Resolution::kWalk}) {
    const RootFolder folder(root().string(), resolution);
    const OpenResult result =
        openBeneath(folder.descriptor(), "deep/../b.xml", "b.xml", resolution);
    ASSERT_EQ(result.status, OpenStatus::kOpened);
    EXPECT_EQ(result.file.identity, identityOf(root() / "sub/b.xml"));
  }
}

// Makes openat2 fail with `error` in this process, as a seccomp filter of a
// container may.
void denyOpenat2(int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::_Exit(2);
  }
}

// Where openat2 is missing or forbidden, the kernel's resolution walks.
TEST_F(FileOpenerTest, WalksWhereOpenat2IsUnavailable) {
  const RootFolder folder(root().string());
  for (const int error : {ENOSYS, EPERM}) {
    EXPECT_EXIT(
        {
          denyOpenat2(error);
          const bool walked =
              folder.open("", "link-in.xml").status == OpenStatus::kOpened &&
              folder.open("", "link-out.xml").status == OpenStatus::kRefused;
          std::_Exit(walked ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "errno " << error;
  }
}

TEST_F(FileOpenerTest, SameFileSameIdentity) {
  const RootFolder folder(root().string());
  const FileIdentity link = folder.open("", "link-in.xml").file.identity;
  EXPECT_TRUE(link == folder.open("sub", "b.xml").file.identity);
  EXPECT_TRUE(link != folder.open("", "a.xml").file.identity);
}

// A root made from a relative path stays where it was made.
TEST_F(FileOpenerTest, RootStaysWhereItWasMade) {
  std::unique_ptr<RootFolder> folder;
  {
    WorkingDirectory inTest(dir.path());
    folder = std::make_unique<RootFolder>("root");
  }
  WorkingDirectory elsewhere("/");
  const OpenResult result = folder->open("", "a.xml");
  EXPECT_EQ(result.status, OpenStatus::kOpened);
  EXPECT_EQ(result.file.name, fs::canonical(root() / "a.xml").string());
}

TEST_F(FileOpenerTest, RefusesARootThatIsNoFolder) {
  WorkingDirectory inTest(dir.path());
  for (const char* path : {"absent", "root/a.xml"}) {
    try {
      RootFolder folder(path);
      ADD_FAILURE() << "made a root of " << path;
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.what(), "Root folder not opened: " + std::string(path) +
                                  ": " + error.code().message());
      EXPECT_EQ(error.code().value(),
                std::string(path) == "absent" ? ENOENT : ENOTDIR);
    }
  }
}

struct DocumentCase {
  const char* path;  // from the working directory, root; {root}: its path
  OpenStatus status;
  const char* target = nullptr;  // relative to the root, when opened
};

// The outermost document is opened as its path names it, and only it.
TEST_F(FileOpenerTest, OpensTheOutermostDocument) {
  const DocumentCase cases[] = {
      {"a.xml", OpenStatus::kOpened, "a.xml"},
      {"sub/b.xml", OpenStatus::kOpened, "sub/b.xml"},
      {"{root}/sub/inner/c.xml", OpenStatus::kOpened, "sub/inner/c.xml"},
      {"link-in.xml", OpenStatus::kOpened, "sub/b.xml"},
      {"/tmp", OpenStatus::kNotAFile},
      {"fifo", OpenStatus::kNotAFile},
      {"absent/a.xml", OpenStatus::kNotFound},
  };
  WorkingDirectory inRoot(root());
  for (const DocumentCase& each : cases) {
    SCOPED_TRACE(each.path);
    const std::string path = replaced(each.path, "{root}", root().string());
    const OpenResult document = openDocument(path);
    EXPECT_EQ(document.status, each.status);
    if (document.status != OpenStatus::kOpened) continue;
    EXPECT_EQ(document.file.name, path);
    EXPECT_EQ(document.file.identity, identityOf(root() / each.target));
    EXPECT_EQ(document.file.size, fs::file_size(root() / each.target));
  }
}

TEST_F(FileOpenerTest, DescriptorClosesWhatItOwns) {
  Descriptor first(::open(root().c_str(), O_PATH | O_CLOEXEC));
  const int fd = first.get();
  Descriptor second = std::move(first);
  EXPECT_EQ(first.get(), -1);
  second = Descriptor(::dup(fd));
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  const int kept = second.release();
  second.reset();
  EXPECT_NE(::fcntl(kept, F_GETFD), -1);
  ::close(kept);
}

// The paths taken apart and put together as strings come out as
// std::filesystem::path makes them.
TEST(PathsTest, AgreeWithStdFilesystem) {
  const auto partsOf = [](const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path) parts.push_back(part.string());
    return parts;
  };
  for (const std::string& path : pathsOf(5)) {
    SCOPED_TRACE("path \"" + path + "\"");
    std::vector<std::string> parts;
    PathParts walk(path);
    for (std::string_view part; walk.next(part);) parts.emplace_back(part);
    // A path of slashes alone is one part, the root, which reads "/".
    if (path.find_first_not_of('/') != std::string::npos) {
      EXPECT_EQ(parts, partsOf(path));
    }
    EXPECT_EQ(normalPath(path), fs::path(path).lexically_normal().string());
    EXPECT_EQ(parentPath(path), fs::path(path).parent_path().string());
  }
  const std::vector<std::string> paths = pathsOf(3);
  for (const std::string& path : paths) {
    for (const std::string& base : paths) {
      SCOPED_TRACE("path \"" + path + "\", base \"" + base + "\"");
      EXPECT_EQ(joinPath(base, path), (fs::path(base) / path).string());
      EXPECT_EQ(relativePath(path, base),
                fs::path(path).lexically_relative(base).string());
    }
  }
}

TEST_F(FileOpenerTest, LeavesNoDescriptorOpen) {
  const int before = openDescriptors();
  for (const Resolution resolution : {Resolution::kKernel, Resolution::kWalk}) {
    const RootFolder folder(root().string(), resolution);
    for (const OpenCase& each : kOpenCases) folder.open(each.folder, each.href);
  }
  openDocument((root() / "a.xml").string());
  openDocument((root() / "fifo").string());
  EXPECT_EQ(openDescriptors(), before);
}

// Collects the elements and the text of a document.
class Collector : public xercesc::DefaultHandler {
 public:
  void startElement(const XMLCh* const, const XMLCh* const localname,
                    const XMLCh* const, const xercesc::Attributes&) override {
    (seen += u"<") += localname;
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    seen.append(chars, length);
  }

  std::u16string seen;
};

// Counts the blocks it has lent and not yet been given back.
class CountingMemory : public xercesc::MemoryManager {
 public:
  xercesc::MemoryManager* getExceptionMemoryManager() override {
    return xercesc::XMLPlatformUtils::fgMemoryManager;
  }
  void* allocate(XMLSize_t size) override {
    ++live;
    return ::operator new(size);
  }
  void deallocate(void* block) override {
    if (block == nullptr) return;
    --live;
    ::operator delete(block);
  }

  int live = 0;
};

std::string ascii(const XMLCh* text) {
  std::string result;
  for (; *text != 0; ++text) result += static_cast<char>(*text);
  return result;
}

// Starts the parser library for the suite; each test has a folder of its own.
class DescriptorInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

  // Opens the file `name` of the test's folder with `content`.
  Descriptor openWith(const std::string& content) {
    return Descriptor(::open(dir.write("doc.xml", content).c_str(), O_RDONLY));
  }

  // Parses `fd` as "doc.xml" with `budget`; returns what the parser saw.
  std::u16string parse(int fd, ByteBudget* budget) {
    xmlfactory::detail::ParseMemory memory;
    const std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader(&memory));
    Collector collector;
    reader->setContentHandler(&collector);
    reader->setErrorHandler(&collector);
    const DescriptorInputSource source(fd, u"doc.xml", budget, &memory);
    reader->parse(source);
    return collector.seen;
  }

  TempDir dir;
};

TEST_F(DescriptorInputTest, ParsesTheDescriptor) {
  const Descriptor fd = openWith("<doc><item>text</item></doc>");
  EXPECT_EQ(parse(fd.get(), nullptr), u"<doc<itemtext");
}

// The parser's errors name the document by the system id it was given.
TEST_F(DescriptorInputTest, NamesTheDocumentInErrors) {
  const Descriptor fd = openWith("<doc>");
  try {
    parse(fd.get(), nullptr);
    ADD_FAILURE() << "parsed";
  } catch (const xercesc::SAXParseException& error) {
    EXPECT_EQ(ascii(error.getSystemId()), "doc.xml");
    EXPECT_EQ(
        ascii(error.getMessage()),
        "input ended before all started tags were ended; last tag started is "
        "'doc'");
  }
}

// The budget ends a parse that reads past it, through the parser.
TEST_F(DescriptorInputTest, BudgetEndsTheParse) {
  const std::string document = "<doc>" + std::string(100000, 'x') + "</doc>";
  const Descriptor fd = openWith(document);
  ByteBudget budget;
  budget.remaining = document.size();
  EXPECT_EQ(parse(fd.get(), &budget).size(), 100004u);
  EXPECT_EQ(budget.remaining, 0u);
  EXPECT_FALSE(budget.exceeded);

  ASSERT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
  budget = ByteBudget();
  budget.remaining = document.size() - 1;
  EXPECT_THROW(parse(fd.get(), &budget), ByteBudgetExceeded);
  EXPECT_TRUE(budget.exceeded);
}

struct StreamCase {
  const char* name;
  const char* content;  // nullptr: the descriptor is a folder
  std::int64_t budget;  // -1: none
  std::vector<XMLSize_t> reads;
  // What each read returned, "!" for ByteBudgetExceeded, or an exception's
  // message in brackets; then the position.
  const char* results;
};

// Reads return what fits in the budget; the next read throws.
TEST_F(DescriptorInputTest, StreamChargesTheBudget) {
  const StreamCase cases[] = {
      {"NoBudget", "abcdef", -1, {4, 4, 4}, "4 2 0 @6"},
      {"EndsAtTheBudget", "abcdef", 6, {4, 4, 4}, "4 2 0 @6"},
      {"PastTheBudget", "abcdef", 5, {10, 10}, "5 ! @5"},
      {"BudgetSpentByARead", "abcdef", 4, {4, 4}, "4 ! @4"},
      {"ReadFails", nullptr, -1, {4}, "[unable to read data from file] @0"},
  };
  for (const StreamCase& each : cases) {
    SCOPED_TRACE(each.name);
    const Descriptor fd =
        each.content != nullptr
            ? openWith(each.content)
            : Descriptor(::open(dir.path().c_str(), O_RDONLY));
    ByteBudget budget;
    budget.remaining = static_cast<std::uint64_t>(each.budget);
    const DescriptorInputSource source(
        fd.get(), u"doc.xml", each.budget < 0 ? nullptr : &budget,
        xercesc::XMLPlatformUtils::fgMemoryManager);
    const std::unique_ptr<xercesc::BinInputStream> stream(source.makeStream());
    std::string results;
    XMLByte buffer[16];
    try {
      for (const XMLSize_t size : each.reads) {
        results += std::to_string(stream->readBytes(buffer, size)) + " ";
      }
    } catch (const ByteBudgetExceeded&) {
      results += "! ";
    } catch (const xercesc::XMLException& error) {
      results += "[" + ascii(error.getMessage()) + "] ";
    }
    EXPECT_EQ(results + "@" + std::to_string(stream->curPos()), each.results);
  }
}

// Whether the thread `tid` waits in read(2) on the descriptor `fd`.
bool waitsInRead(pid_t tid, int fd) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string number, first;
  file >> number >> first;
  return number == std::to_string(SYS_read) &&
         std::stoul(first, nullptr, 16) == static_cast<unsigned long>(fd);
}

std::atomic<bool> interrupted{false};

// A read that a signal interrupts is read again.
TEST_F(DescriptorInputTest, ReadsOnAfterASignal) {
  struct sigaction action {};
  action.sa_handler = [](int) { interrupted = true; };  // no SA_RESTART
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &saved), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const Descriptor in(ends[0]);
  const Descriptor out(ends[1]);
  const pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
  const pthread_t self = ::pthread_self();
  // Interrupts the read once it waits, then gives it something to read.
  std::thread writer([&] {
    while (!waitsInRead(tid, in.get())) std::this_thread::yield();
    ::pthread_kill(self, SIGUSR1);
    while (!interrupted) std::this_thread::yield();
    if (::write(out.get(), "abc", 3) != 3) std::abort();
  });
  const DescriptorInputSource source(
      in.get(), u"pipe", nullptr, xercesc::XMLPlatformUtils::fgMemoryManager);
  const std::unique_ptr<xercesc::BinInputStream> stream(source.makeStream());
  XMLByte buffer[8];
  std::string result;
  try {
    result = std::to_string(stream->readBytes(buffer, sizeof buffer));
  } catch (const xercesc::XMLException& error) {
    result = ascii(error.getMessage());
  }
  writer.join();
  ::sigaction(SIGUSR1, &saved, nullptr);
  EXPECT_EQ(result, "3");
}

// The source and its stream take their memory from the source's manager,
// and leave the descriptor open.
TEST_F(DescriptorInputTest, UsesItsMemoryAndNotItsDescriptor) {
  const Descriptor fd = openWith("<doc/>");
  CountingMemory memory;
  {
    const DescriptorInputSource source(fd.get(), u"doc.xml", nullptr, &memory);
    EXPECT_EQ(memory.live, 1);
    std::unique_ptr<xercesc::BinInputStream> stream(source.makeStream());
    EXPECT_EQ(memory.live, 2);
    stream.reset();
    EXPECT_EQ(memory.live, 1);
  }
  EXPECT_EQ(memory.live, 0);
  EXPECT_NE(::fcntl(fd.get(), F_GETFD), -1);
}

}  // namespace
