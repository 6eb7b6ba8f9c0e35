// Runs the built program in a folder of its own per case and compares what it
// writes, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Starts the widgets program as a process of its own and checks its standard output, standard
// error and exit status against expected text. The document goes into widgets.xml in the fixture's
// temporary folder first, then the program is started there with a folder of locales, which
// decides the encoding of what it prints. Valid documents give an indented listing on standard
// output; refused ones give one line on standard error and no listing. GoogleTest makes a new
// fixture for each test, so tests share no folder, but two runs within one test do. The
// parameterized suites cover documents and locales, and the single tests cover paths, write calls
// and input encodings.
const std::string kProgram = WIDGETS_EXE;
// Holds one subfolder per locale situation; a test picks one by appending its name, as in kLocales
// + "/utf8-only".
const std::string kLocales = TEST_LOCALES;

struct Case {
  const char* name;
  // A std::string and not a C string, because one case holds a NUL in the middle that has to reach
  // the file.
  std::string document;
  // In each case below exactly one of `out` and `err` is empty: a document that is refused leaves
  // no partial listing behind.
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ProgramTest : public ::testing::Test {
 protected:
  // The program is given no file name, so the document must be stored as widgets.xml in the folder
  // it starts in. Tests that call this twice rely on the second document replacing the first.
  ProgramRun run(const std::string& document,
                 const std::string& locales = "all") {
    dir.write("widgets.xml", document);
    return runProgram(kProgram, dir.path(), kLocales + "/" + locales);
  }
  TempDir dir;
};

class WidgetsProgramTest : public ProgramTest,
                           public ::testing::WithParamInterface<Case> {};

// The locale is fixed to UTF-8 here, so the non-ASCII characters in the expected texts compare as
// UTF-8 bytes.
TEST_P(WidgetsProgramTest, WritesTheListingOrOneErrorLine) {
  const Case& c = GetParam();
  ProgramRun result = run(c.document, "utf8-only");
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  // Holds for the refused documents too: an error shows on standard error only, not in the status.
  EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status;
}

// numChildren counts direct children only: in worked_example "main" has 2, its label and "panel",
// while "note" counts for "panel". Each level of depth adds one tab. In unknown_after_several a
// window and a label precede the unknown Button, yet nothing of them is printed, and Slider after
// it goes unreported. The length 28 in nul_after_root is 18 bytes of Window element, the NUL and 9
// bytes of Button; without it the string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsProgramTest,
    ::testing::Values(
        Case{"worked_example",
             R"(<Window name="main"><TextLabel name="title" text="Hello"/>)"
             R"(<Window name="panel"><TextLabel name="note" text="x"/>)"
             R"(</Window></Window>)",
             "Window : name=main, numChildren=2\n"
             "\tTextLabel : name=title, text=Hello\n"
             "\tWindow : name=panel, numChildren=1\n"
             "\t\tTextLabel : name=note, text=x\n",
             ""},
        Case{
            "nested_a_b_c_d",
            R"(<Window name="a"><TextLabel name="b" text="t"/><Window name="c">)"
            R"(<TextLabel name="d" text="u"/></Window></Window>)",
            "Window : name=a, numChildren=2\n"
            "\tTextLabel : name=b, text=t\n"
            "\tWindow : name=c, numChildren=1\n"
            "\t\tTextLabel : name=d, text=u\n",
            ""},
        Case{"root_label", R"(<TextLabel name="only" text="one"/>)",
             "TextLabel : name=only, text=one\n", ""},
        Case{
            "label_swallows_subtree",
            R"(<Window name="w"><TextLabel name="l" text="t"><Window name="x">)"
            R"(<TextLabel name="y" text="z"/></Window></TextLabel>)"
            R"(<Window name="after"/></Window>)",
            "Window : name=w, numChildren=2\n\tTextLabel : name=l, text=t\n"
            "\tWindow : name=after, numChildren=0\n",
            ""},
        Case{
            "unknown_after_several",
            R"(<Window name="w"><TextLabel name="l" text="t"/><Window name="x">)"
            R"(<Button name="b"/><Slider/></Window></Window>)",
            "", "Key not found. : key=Button\n"},
        Case{"prefixed_element", R"(<ui:Window xmlns:ui="urn:ui" name="w"/>)",
             "", "Key not found. : key=ui:Window\n"},
        Case{"malformed",
             R"(<Window name="w"><TextLabel name="l" text="t">)"
             R"(</Window>)",
             "", "SAXParseException : expected end of tag 'TextLabel'\n"},
        Case{"empty_file", "", "",
             "SAXParseException : invalid document structure\n"},
        Case{
            "two_roots", R"(<Window name="a"/><Window name="b"/>)", "",
            "SAXParseException : comment or processing instruction expected\n"},
        Case{"entities_and_references",
             R"(<Window name="a&amp;b&lt;&gt;&quot;&apos;"><TextLabel )"
             R"(name="&#x65E5;&#26412;" text="tab&#9;nl&#10;end"/></Window>)",
             "Window : name=a&b<>\"', numChildren=1\n"
             "\tTextLabel : name=\u65E5\u672C, text=tab\tnl\nend\n",
             ""},
        Case{"absent_attributes",
             R"(<Window><TextLabel/><TextLabel name="n"/>)"
             R"(<TextLabel text="t"/></Window>)",
             "Window : name=, numChildren=3\n\tTextLabel : name=, text=\n"
             "\tTextLabel : name=n, text=\n\tTextLabel : name=, text=t\n",
             ""},
        Case{"entity_declaration",
             R"(<!DOCTYPE Window [<!ENTITY e "x">]><Window name="&e;"/>)", "",
             "Entity declaration not allowed. : name=e\n"},
        Case{"external_dtd",
             R"(<!DOCTYPE Window SYSTEM "x.dtd"><Window name="a&foo;b"/>)", "",
             "External DTD not allowed. : systemId=x.dtd\n"},
        Case{"internal_subset_defaults",
             R"(<!DOCTYPE Window [<!-- c --><!ATTLIST TextLabel text CDATA )"
             R"("dflt">]><Window name="w"><TextLabel name="l"/></Window>)",
             "Window : name=w, numChildren=1\n"
             "\tTextLabel : name=l, text=dflt\n",
             ""},
        // The parser takes a NUL for the end of its input.
        Case{"nul_after_root",
             std::string("<Window name=\"w\"/>\0<Button/>", 28), "",
             "Document not read to its end. : character=U+0000\n"},
        // A parser message that quotes a line break stays one line.
        Case{"line_break_in_message",
             "<?xml version=\"1.0\" encoding=\"UTF-8?>\n<Window name=\"w\"/>",
             "",
             "SAXParseException : invalid XML encoding declaration "
             "'UTF-8?> <Window name='\n"},
        // Names and texts are data: their line breaks print as they are.
        Case{"line_break_in_text",
             "<Window name=\"a&#10;b\"><TextLabel name=\"\u2028\" "
             "text=\"&#13;\u0085\"/></Window>",
             "Window : name=a\nb, numChildren=1\n"
             "\tTextLabel : name=\u2028, text=\r\u0085\n",
             ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls runProgram directly, since run() would create the file that has to be missing.
TEST_F(ProgramTest, ReportsAMissingFile) {
  ProgramRun result = runProgram(kProgram, dir.path(), kLocales + "/all");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "SAXParseException : unable to open primary document "
            "entity '" +
                (dir.path() / "widgets.xml").string() + "'\n");
  EXPECT_TRUE(result.exitedWith(0));
}

// A file that is opened and then refused by the parser is named by its
// full path, as the parser names a file it opens.
TEST_F(ProgramTest, NamesTheFileItReadByItsPath) {
  // The literal is split after \x85 because a hex escape takes in as many hex digits as follow,
  // and the "e" of "encoding" is one.
  dir.write("widgets.xml",
            "<?xml version=\"1.1\"\x85"
            "encoding=\"iso-8859-1\"?><Window/>");
  ProgramRun result = runProgram(kProgram, dir.path(), kLocales + "/all");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "SAXParseException : unable to decode first line in entity '" +
                (dir.path() / "widgets.xml").string() + "'\n");
}

// A folder whose path holds line breaks still gives one error line.
TEST_F(ProgramTest, ReportsAMissingFileInAFolderWithLineBreaks) {
  const std::filesystem::path folder = dir.path() / "a\nb\rc";
  // The folder must exist before the run, as the program is started in it. No widgets.xml is put
  // there.
  std::filesystem::create_directory(folder);
  ProgramRun result = runProgram(kProgram, folder, kLocales + "/utf8-only");
  EXPECT_EQ(result.out, "");
  // The line feed and the carriage return each become one space, so "a\nb\rc" is reported as "a b
  // c". That path only serves as expected text; no folder of that name is made.
  EXPECT_EQ(result.err,
            "SAXParseException : unable to open primary document entity '" +
                (dir.path() / "a b c").string() + "/widgets.xml'\n");
}

// Each line reaches standard output in a write of its own.
TEST_F(ProgramTest, WritesEachLineInAWriteOfItsOwn) {
  dir.write("widgets.xml",
            R"(<Window name="main"><TextLabel name="title" text="Hello"/>)"
            R"(<Window name="panel"><TextLabel name="note" text="x"/>)"
            R"(</Window></Window>)");
  // Needs strace at this path. The trace goes to a file, which keeps standard error for the
  // program's own messages. By default strace cuts strings after 32 bytes, which would shorten the
  // lines of 34 and 36 bytes; "-s 100" shows them whole.
  ProgramRun result = runProgram(
      kProgram, dir.path(), kLocales + "/utf8-only", Output::kCaptured,
      {"/usr/bin/strace", "-o", ".trace", "-e", "trace=write",
       // The leak check cannot run under a tracer.
       "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "signal=none", "-qq", "-s",
       "100"});
  EXPECT_EQ(result.err, "");
  std::istringstream trace(readFile(dir.path() / ".trace"));
  std::vector<std::string> writes;
  for (std::string line; std::getline(trace, line);) {
    // With position 0, rfind tests for a prefix only. Descriptor 1 is standard output; writes to
    // other descriptors are left out.
    if (line.rfind("write(1, ", 0) == 0) writes.push_back(line);
  }
  // Comparing the whole vector fixes number and order, so a line split over two writes or two
  // lines joined in one would fail. The raw strings match the \n and \t escapes that strace
  // prints. The first line has 34 bytes with its line feed, and the result after "=" shows that
  // all were taken.
  EXPECT_EQ(
      writes,
      (std::vector<std::string>{
          R"(write(1, "Window : name=main, numChildren=2\n", 34) = 34)",
          R"(write(1, "\tTextLabel : name=title, text=Hello\n", 36) = 36)",
          R"(write(1, "\tWindow : name=panel, numChildren=1\n", 36) = 36)",
          R"(write(1, "\t\tTextLabel : name=note, text=x\n", 32) = 32)"}));
}

// Japanese text under each locale situation: "Japanese" resolves to
// ja_JP.eucJP where it exists, ja_JP.UTF-8 is the fallback, then "C".
struct LocaleCase {
  // Names the subfolder of kLocales and also gives the test its name, so apart from "-" it may
  // hold only characters that GoogleTest allows there.
  const char* locales;
  std::string listing;
  std::string error;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.locales; }

class WidgetsLocaleTest : public ProgramTest,
                          public ::testing::WithParamInterface<LocaleCase> {};

// Runs the program twice, as a listing and an error cannot come from one document: the first run
// checks conversion on standard output, the second on standard error.
TEST_P(WidgetsLocaleTest, ConvertsToTheChosenLocale) {
  const LocaleCase& c = GetParam();
  // Without an encoding declaration XML is read as UTF-8, so the input is the same for each locale
  // and only the output differs.
  const std::string tree =
      "<Window name=\"\u65E5\u672C\"><TextLabel name=\"\u30E9\u30D9\u30EB\" "
      "text=\"\u30C6\u30AD\u30B9\u30C8\"/></Window>";
  ProgramRun listing = run(tree, c.locales);
  EXPECT_EQ(listing.out, c.listing);
  EXPECT_EQ(listing.err, "");
  ProgramRun failure = run("<Window><\u30DC\u30BF\u30F3/></Window>", c.locales);
  EXPECT_EQ(failure.out, "");
  EXPECT_EQ(failure.err, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetsLocaleTest,
    ::testing::Values(
        LocaleCase{"eucjp-only",
                   "Window : name=\xC6\xFC\xCB\xDC, numChildren=1\n"
                   "\tTextLabel : name=\xA5\xE9\xA5\xD9\xA5\xEB, "
                   "text=\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\n",
                   "Key not found. : key=\xA5\xDC\xA5\xBF\xA5\xF3\n"},
        LocaleCase{"utf8-only",
                   "Window : name=\u65E5\u672C, numChildren=1\n"
                   "\tTextLabel : name=\u30E9\u30D9\u30EB, "
                   "text=\u30C6\u30AD\u30B9\u30C8\n",
                   "Key not found. : key=\u30DC\u30BF\u30F3\n"},
        LocaleCase{"none",
                   "Window : name=??, numChildren=1\n"
                   "\tTextLabel : name=???, text=????\n",
                   "Key not found. : key=???\n"}),
    [](const auto& info) {
      std::string name = info.param.locales;
      // GoogleTest accepts only letters, digits and underscores in test names, so "eucjp-only"
      // becomes "eucjp_only".
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

// The same tree in other encodings gives the same listing.
TEST_F(ProgramTest, ReadsOtherEncodings) {
  const std::string utf8 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Window name=\"\u65E5\u672C\"><TextLabel name=\"\u30E9\u30D9\u30EB\" "
      "text=\"\u30C6\u30AD\u30B9\u30C8\"/></Window>";
  // Some second bytes here fall in the ASCII range, such as 7B and 65, so the text comes out right
  // only if bytes are decoded in pairs.
  const std::string shiftJis =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"
      "<Window name=\"\x93\xFA\x96\x7B\"><TextLabel name=\"\x83\x89\x83\x78"
      "\x83\x8B\" text=\"\x83\x65\x83\x4C\x83\x58\x83\x67\"/></Window>";
  // The name "UTF-16" leaves the byte order open; the leading U+FEFF tells the parser which one is
  // used.
  const std::u16string wide =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
      u"<Window name=\"\u65E5\u672C\"><TextLabel name=\"\u30E9\u30D9\u30EB\" "
      u"text=\"\u30C6\u30AD\u30B9\u30C8\"/></Window>";
  std::string utf16;
  // Writes the low byte first whatever the byte order of the machine: U+65E5 becomes E5 65, and
  // the mark at the start FF FE.
  for (char16_t unit : wide) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  ProgramRun expected = run(utf8, "utf8-only");
  // Stops the test if the UTF-8 run failed or printed nothing, since the comparisons below would
  // then prove nothing about the listing.
  ASSERT_EQ(expected.err, "");
  ASSERT_NE(expected.out, "");
  for (const std::string& document : {shiftJis, utf16}) {
    ProgramRun result = run(document, "utf8-only");
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
