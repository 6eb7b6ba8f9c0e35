#ifndef TESTS_SUPPORT_XERCES_TEST_H_
#define TESTS_SUPPORT_XERCES_TEST_H_

#include <gtest/gtest.h>

#include <string>
#include <xercesc/util/PlatformUtils.hpp>

#include "support/nodes.h"
#include "support/temp_dir.h"

// Starts the parser library for the suite and gives each test a folder of its
// own and fresh product counters.
class XercesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }
  void SetUp() override { Node::resetCounters(); }

  // Builds `document` with `factory`; every product must be accounted for.
  std::unique_ptr<Node> build(NodeFactory& factory,
                              const std::string& document) {
    return factory.create(dir.write("doc.xml", document).c_str());
  }

  // Returns the message of the CreateError that building `document` raises.
  std::string errorOf(NodeFactory& factory, const std::string& document) {
    try {
      build(factory, document);
    } catch (const CreateError& error) {
      return error.what();
    }
    return "(no error)";
  }

  TempDir dir;
};

#endif  // TESTS_SUPPORT_XERCES_TEST_H_
