#ifndef TESTS_SUPPORT_XERCES_TEST_H_
#define TESTS_SUPPORT_XERCES_TEST_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/StdInInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "support/nodes.h"
#include "support/temp_dir.h"

// Where a document is read from.
enum class Source { kFile, kMemory, kStdin };

inline const char* nameOf(Source source) {
  switch (source) {
    case Source::kFile:
      return "file";
    case Source::kMemory:
      return "memory";
    case Source::kStdin:
      return "stdin";
  }
  return "?";
}

inline void PrintTo(Source source, std::ostream* out) {
  *out << nameOf(source);
}

// Makes the file `path` standard input for as long as it lives.
class StdinFrom {
 public:
  explicit StdinFrom(const std::string& path)
      : saved(dup(0)), file(open(path.c_str(), O_RDONLY)) {
    if (saved < 0 || file < 0 || dup2(file, 0) < 0) {
      throw std::runtime_error("cannot redirect standard input");
    }
  }
  ~StdinFrom() {
    dup2(saved, 0);
    close(saved);
    close(file);
  }
  StdinFrom(const StdinFrom&) = delete;
  StdinFrom& operator=(const StdinFrom&) = delete;

 private:
  int saved;
  int file;
};

// Starts the parser library for the suite and gives each test a folder of its
// own and fresh product counters.
class XercesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }
  void SetUp() override { Node::resetCounters(); }

  // Builds `document`, read from `source`, with `factory`.
  std::unique_ptr<Node> build(NodeFactory& factory, const std::string& document,
                              Source source = Source::kFile) {
    const std::string path = dir.write("doc.xml", document);
    switch (source) {
      case Source::kFile:
        return factory.create(path.c_str());
      case Source::kMemory: {
        xercesc::MemBufInputSource memory(
            reinterpret_cast<const XMLByte*>(document.data()), document.size(),
            "doc.xml");
        return factory.create(memory);
      }
      case Source::kStdin: {
        StdinFrom redirect(path);
        xercesc::StdInInputSource input;
        return factory.create(input);
      }
    }
    return nullptr;
  }

  // Returns the CreateError that `build` throws, if any.
  template <class Build>
  static std::optional<xmlfactory::CreateError> failureOf(const Build& build) {
    try {
      build();
    } catch (const xmlfactory::CreateError& error) {
      return error;
    }
    return std::nullopt;
  }

  // Returns the CreateError that building `document` raises, if any.
  std::optional<xmlfactory::CreateError> failureOf(
      NodeFactory& factory, const std::string& document,
      Source source = Source::kFile) {
    return failureOf([&] { build(factory, document, source); });
  }

  // Returns "document:line:column" of `error`, then " from " and each
  // include that leads there; each document named without the leading
  // `folder`.
  static std::string whereOf(const xmlfactory::CreateError& error,
                             const std::string& folder = "") {
    const auto place = [&folder](const std::string& document,
                                 std::uint64_t line, std::uint64_t column) {
      const bool inside = !folder.empty() && document.rfind(folder, 0) == 0;
      return (inside ? document.substr(folder.size()) : document) + ":" +
             std::to_string(line) + ":" + std::to_string(column);
    };
    std::string where = place(error.document(), error.line(), error.column());
    for (const xmlfactory::Place& outer : error.includedFrom()) {
      where += " from " + place(outer.document, outer.line, outer.column);
    }
    return where;
  }

  // Returns the message of the CreateError that building `document` raises.
  std::string errorOf(NodeFactory& factory, const std::string& document,
                      Source source = Source::kFile) {
    std::optional<xmlfactory::CreateError> error =
        failureOf(factory, document, source);
    return error ? error->what() : "(no error)";
  }

  TempDir dir;
};

#endif  // TESTS_SUPPORT_XERCES_TEST_H_
