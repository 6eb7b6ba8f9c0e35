// The reader opens nothing but the document: documents that name a listener on
// the loopback address must not connect to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <xmlfactory/factory_using_xml.h>

#include "support/listener.h"
#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;

struct Document {
  const char* name;
  std::string text;
  std::string outcome;  // the error message, or "" for a successful build
};

class ReaderHardeningTest : public XercesTest {
 protected:
  Listener listener;
  NodeFactory factory;
};

TEST_F(ReaderHardeningTest, ConnectsToNothingTheDocumentNames) {
  // The first four documents must be refused at their DOCTYPE, each with the message that names
  // the culprit. The last two must build, since a schema location is only a hint: there the
  // connection count alone shows that it was not followed.
  const Document documents[] = {
      {"external DTD",
       "<!DOCTYPE Node SYSTEM '" + listener.url("x.dtd") + "'><Node/>",
       "External DTD not allowed. : systemId=" + listener.url("x.dtd")},
      {"external DTD with public id",
       "<!DOCTYPE Node PUBLIC '-//x//y//EN' '" + listener.url("p.dtd") +
           "'><Node/>",
       "External DTD not allowed. : systemId=" + listener.url("p.dtd")},
      {"external parameter entity",
       "<!DOCTYPE Node [<!ENTITY % pe SYSTEM '" + listener.url("pe") +
           "'> %pe;]><Node/>",
       "Entity declaration not allowed. : name=%pe"},
      {"external general entity",
       "<!DOCTYPE Node [<!ENTITY ge SYSTEM '" + listener.url("ge") +
           "'>]><Node>&ge;</Node>",
       "Entity declaration not allowed. : name=ge"},
      {"schema location",
       "<Node xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
       "xsi:noNamespaceSchemaLocation='" +
           listener.url("s.xsd") + "'/>",
       ""},
      {"namespaced schema location",
       "<Node xmlns='urn:n' "
       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
       "xsi:schemaLocation='urn:n " +
           listener.url("n.xsd") + "'/>",
       ""},
  };
  // Both sources share one listener, so its count runs on over all twelve builds; the first trace
  // to report a connection names the document that made it.
  for (Source source : {Source::kFile, Source::kMemory}) {
    for (const Document& document : documents) {
      SCOPED_TRACE(std::string(nameOf(source)) + ": " + document.name);
      // Stays empty when the build throws nothing, which is what the schema location rows expect.
      std::string outcome;
      try {
        build(factory, document.text, source);
      } catch (const CreateError& error) {
        outcome = error.what();
      }
      EXPECT_EQ(outcome, document.outcome);
      EXPECT_EQ(listener.connections(), 0);
    }
  }
  // The documents that built must leave no node behind either, as no result is kept.
  EXPECT_EQ(Node::alive(), 0);
}

TEST_F(ReaderHardeningTest, StopsEntityAmplificationAtTheFirstDeclaration) {
  std::string laughs = "<!DOCTYPE Node [<!ENTITY lol0 'lol'>";
  // Each entity holds the one before it ten times: lol1 stands for 30 characters, lol2 for 300 and
  // lol9 for three billion.
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  laughs += "]><Node name='&lol9;'/>";
  // The message names lol0, not lol9, so the parse ended before any reference was expanded.
  EXPECT_EQ(errorOf(factory, laughs),
            "Entity declaration not allowed. : name=lol0");
}

// A file name is a local path: a URL names a file that does not exist.
TEST_F(ReaderHardeningTest, OpensAFileNameAsALocalPathOnly) {
  const std::string url = listener.url("doc.xml");
  std::string outcome;
  try {
    factory.create(url.c_str());
  } catch (const CreateError& error) {
    outcome = error.what();
  }
  EXPECT_EQ(listener.connections(), 0);
  // The whole URL stands behind the current directory, as a relative path does.
  EXPECT_EQ(outcome,
            "SAXParseException : unable to open primary document entity '" +
                std::filesystem::current_path().string() + "/" + url + "'");
}

}  // namespace
