// Each guard of the reader keeps one kind of document from reaching beyond
// itself, on its own: a handler that refuses nothing reads each document
// with no guard, with that guard alone, and with all of them.
#include <gtest/gtest.h>

#include <string>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/reader.h>

#include "support/listener.h"
#include "support/temp_dir.h"

namespace {

namespace detail = xmlfactory::detail;

// Takes every document as it comes and keeps its text.
class PermissiveHandler : public xercesc::DefaultHandler {
 public:
  void characters(const XMLCh* const /*chars*/,
                  const XMLSize_t length) override {
    text += length;
  }
  std::size_t text = 0;
};

// What reading one document came to.
struct Outcome {
  std::string error;     // the parser's message, or "" after a full read
  std::size_t text = 0;  // the length of the text read
  int connections = 0;   // connections to the listener
};

struct Guarded {
  const char* name;
  unsigned guard;
  // The document, given the URL of a file on the listener.
  std::string (*document)(const std::string& url);
  // How reading it with no guard shows that the guard matters.
  bool connectsWithoutGuard;
};

void PrintTo(const Guarded& guarded, std::ostream* out) {
  *out << guarded.name;
}

const Guarded kGuards[] = {
    {"ExternalDtd", detail::kNoExternalDtd,
     [](const std::string& url) {
       return "<!DOCTYPE r SYSTEM '" + url + "'><r/>";
     },
     true},
    {"ExternalEntity", detail::kNoEntityResolution,
     [](const std::string& url) {
       return "<!DOCTYPE r [<!ENTITY e SYSTEM '" + url + "'>]><r>&e;</r>";
     },
     true},
    {"SchemaLocation", detail::kNoSchemaLoading,
     [](const std::string& url) {
       return "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              "xsi:noNamespaceSchemaLocation='" +
              url + "'/>";
     },
     true},
    {"SchemaLocationInNs", detail::kNoSchemaLoading,
     [](const std::string& url) {
       return "<r xmlns='urn:n' "
              "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              "xsi:schemaLocation='urn:n " +
              url + "'/>";
     },
     true},
    // 1,110 expansions of a three-letter text: more than the test's security
    // manager allows.
    {"ExpansionBomb", detail::kExpansionLimit,
     [](const std::string&) {
       std::string bomb = "<!DOCTYPE r [<!ENTITY e0 'lol'>";
       for (int i = 1; i <= 3; ++i) {
         bomb += "<!ENTITY e" + std::to_string(i) + " '";
         for (int j = 0; j < 10; ++j) {
           bomb += "&e" + std::to_string(i - 1) + ";";
         }
         bomb += "'>";
       }
       return bomb + "]><r>&e3;</r>";
     },
     false},
};

class ReaderSettingsTest : public ::testing::TestWithParam<Guarded> {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

  // Reads the case's document from a file with `guards` in force.
  Outcome read(unsigned guards) {
    Listener listener(true);
    const std::string path =
        dir.write("doc.xml", GetParam().document(listener.url("x")));
    Outcome outcome;
    {
      detail::ParseMemory memory;
      // A low limit, so that a small bomb shows the manager at work.
      xercesc::SecurityManager securityManager;
      securityManager.setEntityExpansionLimit(1000);
      PermissiveHandler handler;
      auto reader =
          detail::makeReader(memory, securityManager, handler, guards);
      const std::u16string file(path.begin(), path.end());
      try {
        reader->parse(xercesc::LocalFileInputSource(file.c_str()));
      } catch (const xercesc::SAXParseException& error) {
        outcome.error = narrow(error.getMessage());
      } catch (const xercesc::XMLException& error) {
        outcome.error = narrow(error.getMessage());
      }
      outcome.text = handler.text;
    }
    outcome.connections = listener.connections();
    return outcome;
  }

  static std::string narrow(const XMLCh* text) {
    return std::string(text, text + std::char_traits<XMLCh>::length(text));
  }

  TempDir dir;
};

TEST_P(ReaderSettingsTest, GuardAloneKeepsTheDocumentToItself) {
  const Guarded& guarded = GetParam();
  const Outcome unguarded = read(0);
  const Outcome alone = read(guarded.guard);
  const Outcome all = read(detail::kAllGuards);
  if (guarded.connectsWithoutGuard) {
    EXPECT_EQ(unguarded.connections, 1) << unguarded.error;
    EXPECT_EQ(alone.connections, 0) << alone.error;
    EXPECT_EQ(all.connections, 0) << all.error;
  } else {
    EXPECT_EQ(unguarded.error, "");
    EXPECT_EQ(unguarded.text, 3000u);
    EXPECT_EQ(alone.error,
              "parser has encountered more than '1000' entity expansions in "
              "the document; this is the limit imposed by the application");
    EXPECT_EQ(all.error, alone.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Guard, ReaderSettingsTest,
                         ::testing::ValuesIn(kGuards),
                         [](const auto& info) { return info.param.name; });

}  // namespace
