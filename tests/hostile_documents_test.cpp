// Runs the built program on hostile and broken documents and bounds the time
// and memory that each run takes. The bounds leave room for the sanitizer
// build; without defences, several of these runs take minutes and gigabytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/listener.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kProgram = WIDGETS_EXE;
const std::string kLocales = std::string(TEST_LOCALES) + "/utf8-only";

// Each test gets its own fixture object and so its own folder. A test normally goes through run(),
// which writes the document and hands the finished run to check(). Tests that need something else
// on disk or other launch options call runProgram themselves.
class HostileDocumentTest : public ::testing::Test {
 protected:
  // Runs the program on `document`; checks exit code and bounds, and logs
  // the figures.
  ProgramRun run(const std::string& document, double maxSeconds, long maxMiB,
                 Output output = Output::kCaptured) {
    // The call below passes the folder but no document name, so the program finds its input by
    // this fixed name.
    dir.write("widgets.xml", document);
    return check(runProgram(kProgram, dir.path(), kLocales, output), maxSeconds,
                 maxMiB);
  }

  // Also used directly by tests that set up the folder themselves. The checks are EXPECTs, so one
  // failure doesn't hide the others and the caller still gets the result for its own checks.
  ProgramRun check(ProgramRun result, double maxSeconds, long maxMiB) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("%s: %.3f s, %ld MiB peak\n", test->name(), result.seconds,
                result.peakKibibytes / 1024);
    // Refused and broken documents must exit with 0 too, so tests tell success from failure by the
    // text on the two output streams.
    EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status;
    EXPECT_LE(result.seconds, maxSeconds);
    // The division drops the remainder: a peak of 512 MiB and 1023 KiB still counts as 512.
    EXPECT_LE(result.peakKibibytes / 1024, maxMiB);
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    return result;
  }

  TempDir dir;
};

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

// A depth of 2 gives <Window><Window></Window></Window>. The innermost window is the only one
// without a child.
std::string nestedWindows(std::size_t depth) {
  return repeated("<Window>", depth) + repeated("</Window>", depth);
}

TEST_F(HostileDocumentTest, BillionLaughs) {
  std::string document = "<!DOCTYPE Window [<!ENTITY lol \"lol\">";
  std::string previous = "lol";
  // Each entity refers ten times to the one before it, so lol9 would expand to 10^9 copies of
  // "lol", about 3 GB, from a document of under 1 KB.
  for (int i = 1; i <= 9; ++i) {
    std::string name = "lol" + std::to_string(i);
    document +=
        "<!ENTITY " + name + " \"" + repeated("&" + previous + ";", 10) + "\">";
    previous = name;
  }
  document += "]><Window name=\"&lol9;\"/>";
  ProgramRun result = run(document, 10, 512);
  EXPECT_EQ(result.out, "");
  // The error names lol, the first entity declared, so the refusal comes at the first declaration
  // and not at the reference to lol9.
  EXPECT_EQ(result.err, "Entity declaration not allowed. : name=lol\n");
}

// One level of entities, so a limit on nesting wouldn't catch it: about 200 KB of document would
// expand to 50000 * 50000 = 2.5 * 10^9 characters.
TEST_F(HostileDocumentTest, QuadraticBlowup) {
  std::string document = "<!DOCTYPE Window [<!ENTITY a \"" +
                         std::string(50000, 'a') + "\">]><Window name=\"" +
                         repeated("&a;", 50000) + "\"/>";
  ProgramRun result = run(document, 10, 512);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Entity declaration not allowed. : name=a\n");
}

TEST_F(HostileDocumentTest, NestingAtTheLimitBuilds) {
  ProgramRun result = run(nestedWindows(10000), 30, 1024);
  EXPECT_EQ(result.err, "");
  // One line per window. Each level adds a tab of indentation, so the listing runs to about 50 MB.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10000);
  // The last line is the innermost window's. 40 characters are its 30 characters of text with the
  // newline, and the last ten of its tabs.
  EXPECT_EQ(result.out.substr(result.out.size() - 40),
            std::string(10, '\t') + "Window : name=, numChildren=0\n");
}

TEST_F(HostileDocumentTest, NestingBeyondTheLimitIsRefusedQuickly) {
  // The first depth is one past the limit. The second, a 17 MB document, must be refused within
  // the same bounds.
  for (std::size_t depth : {10001u, 1000000u}) {
    SCOPED_TRACE(depth);
    ProgramRun result = run(nestedWindows(depth), 10, 512);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Nesting too deep. : limit=10000\n");
  }
}

TEST_F(HostileDocumentTest, HugeAttribute) {
  const std::string text(20 << 20, 'x');
  ProgramRun result =
      run("<TextLabel name=\"big\" text=\"" + text + "\"/>", 30, 2048);
  EXPECT_EQ(result.err, "");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 20 MiB strings on a failure.
  EXPECT_TRUE(result.out == "TextLabel : name=big, text=" + text + "\n");
}

TEST_F(HostileDocumentTest, ManySiblings) {
  ProgramRun result = run(
      "<Window name=\"r\">" +
          repeated("<TextLabel name=\"l\" text=\"t\"/>", 200000) + "</Window>",
      60, 1024);
  EXPECT_EQ(result.err, "");
  // The 200000 labels and the window that holds them.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 200001);
  EXPECT_EQ(result.out.substr(0, 36), "Window : name=r, numChildren=200000\n");
}

TEST_F(HostileDocumentTest, BinaryGarbage) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> byte(0, 255);
  // The first input is garbage from its first byte; the second reaches the parser inside a start
  // tag. The generator runs on between them, so their random bytes differ.
  for (const std::string& head : {std::string(), std::string("<Window ")}) {
    std::string garbage = head;
    for (int i = 0; i < 65536; ++i) garbage += static_cast<char>(byte(random));
    ProgramRun result = run(garbage, 10, 512);
    EXPECT_EQ(result.out, "");
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    // The count below it holds the message to a single line, whatever bytes the input had.
    EXPECT_EQ(result.err.rfind("SAXParseException : ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  }
}

TEST_F(HostileDocumentTest, FolderInsteadOfAFile) {
  std::filesystem::create_directory(dir.path() / "widgets.xml");
  // Calls check() directly because run() would write a document to the path that the folder
  // occupies.
  ProgramRun result =
      check(runProgram(kProgram, dir.path(), kLocales), 10, 512);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "SAXParseException : unable to read data from file\n");
}

TEST_F(HostileDocumentTest, LoopbackUrlsAreNeverContacted) {
  Listener listener;
  ProgramRun schemas =
      run("<Window name=\"w\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:noNamespaceSchemaLocation=\"" +
              listener.url("w.xsd") +
              "\"><TextLabel name=\"l\" text=\"t\" "
              "xsi:schemaLocation=\"urn:x " +
              listener.url("x.xsd") + "\"/></Window>",
          10, 512);
  // Schema locations are ignored and the tree is still built, whereas the external DTD below is an
  // error that stops the listing.
  EXPECT_EQ(schemas.out,
            "Window : name=w, numChildren=1\n\tTextLabel : name=l, text=t\n");
  EXPECT_EQ(schemas.err, "");
  ProgramRun dtd =
      run("<!DOCTYPE Window SYSTEM \"" + listener.url("w.dtd") + "\"><Window/>",
          10, 512);
  EXPECT_EQ(dtd.out, "");
  EXPECT_EQ(dtd.err, "External DTD not allowed. : systemId=" +
                         listener.url("w.dtd") + "\n");
  // Checked after both runs, so it covers the schema hints and the DTD alike.
  EXPECT_EQ(listener.connections(), 0);
}

// Regressions for the published Xerces-C advisories.
TEST_F(HostileDocumentTest, DeepContentModel) {
  // The model has 1002 nested groups around TextLabel. The empty Window doesn't match it, yet
  // builds without an error, so the declared model isn't enforced.
  ProgramRun result =
      run("<!DOCTYPE Window [<!ELEMENT Window (" + std::string(1001, '(') +
              "TextLabel" + std::string(1001, ')') + ")>]><Window name=\"w\"/>",
          10, 512);
  EXPECT_EQ(result.out, "Window : name=w, numChildren=0\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(HostileDocumentTest, ExternalDtdIsRefusedUnread) {
  dir.write("ext.dtd", "<!ENTITY % p SYSTEM \"missing.ent\">%p;");
  // Only ext.dtd exists; the others are absent, empty or malformed. All must give the same message
  // with the system id exactly as written, which shows that the id is neither resolved nor opened
  // first.
  const std::string paths[] = {"ext.dtd",     "",  "file:///%%",
                               "http://[::1", ":", "missing.dtd"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ProgramRun result =
        run("<!DOCTYPE Window SYSTEM \"" + path + "\"><Window name=\"w\"/>", 10,
            512);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "External DTD not allowed. : systemId=" + path + "\n");
  }
}

// A listing that cannot be written is reported, once.
TEST_F(HostileDocumentTest, StandardOutputClosedOrFull) {
  const std::string document =
      "<Window name=\"w\"><TextLabel name=\"l\" text=\"t\"/></Window>";
  EXPECT_EQ(run(document, 10, 512, Output::kClosed).err,
            "Output error : Bad file descriptor\n");
  EXPECT_EQ(run(document, 10, 512, Output::kFull).err,
            "Output error : No space left on device\n");
}

// A build that runs out of memory fails like any other; a small tree still
// builds and prints under the same limit. Address-space limits don't work
// under the sanitizers.
TEST_F(HostileDocumentTest, RunningOutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits don't work under AddressSanitizer";
#else
  // A command put in front of the program, which then runs with 96 MiB of address space.
  const std::vector<std::string> limit = {"/usr/bin/prlimit",
                                          "--as=" + std::to_string(96 << 20)};
  dir.write("widgets.xml",
            "<Window name=\"w\"><TextLabel name=\"l\" text=\"t\"/></Window>");
  ProgramRun small =
      runProgram(kProgram, dir.path(), kLocales, Output::kCaptured, limit);
  EXPECT_EQ(small.out,
            "Window : name=w, numChildren=1\n\tTextLabel : name=l, text=t\n");
  EXPECT_EQ(small.err, "");
  // The text itself is only about 12 MB; the million elements built from it are what exceeds the
  // limit.
  dir.write("widgets.xml",
            "<Window>" + repeated("<TextLabel/>", 1000000) + "</Window>");
  ProgramRun large =
      runProgram(kProgram, dir.path(), kLocales, Output::kCaptured, limit);
  EXPECT_TRUE(large.exitedWith(0)) << "status " << large.status;
  // No part of the listing may appear when the build fails.
  EXPECT_EQ(large.out, "");
  EXPECT_EQ(large.err, "Out of memory\n");
#endif
}

}  // namespace
