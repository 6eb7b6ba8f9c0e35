// Separate factories build on separate threads at once: 4 threads, each with
// its own factory, build 100 documents each and get exactly what one thread
// gets alone. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>

#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

using xmlfactory::CreateError;

// Document `i`: windows and labels in a shape that varies with `i`; every
// seventh document fails, in one of several ways.
std::string document(int i) {
  std::string text = "<Window name=\"root" + std::to_string(i) + "\">\n";
  for (int j = 0; j < i % 13; ++j) {
    text += "  <Window name=\"w" + std::to_string(j) + "\">";
    for (int k = 0; k < (i + j) % 5; ++k) {
      text += "<TextLabel name=\"l" + std::to_string(k) + "\" text=\"\u65E5" +
              std::to_string(i * j * k) + "\"/>";
    }
    text += "</Window>\n";
  }
  if (i % 7 == 3) text += "<Button/>";
  if (i % 7 == 5) text += "<Window>";
  return text + "</Window>";
}

// Builds documents 0 to 99 with a factory of its own; returns each listing,
// or each error with its place.
std::vector<std::string> buildAll() {
  WidgetFactory factory;
  factory.addCreator(std::make_unique<TextLabel::Creator>());
  factory.addCreator(std::make_unique<Window::Creator>());
  std::vector<std::string> results;
  for (int i = 0; i < 100; ++i) {
    const std::string text = document(i);
    xercesc::MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc");
    std::ostringstream out;
    try {
      factory.create(source)->print(out, 0);
    } catch (const CreateError& error) {
      out << error.line() << ":" << error.column() << " " << error.what();
    }
    results.push_back(out.str());
  }
  return results;
}

class ThreadsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }
};

TEST_F(ThreadsTest, SeparateFactoriesBuildAtOnce) {
  const std::vector<std::string> expected = buildAll();
  ASSERT_EQ(expected.size(), 100u);
  EXPECT_EQ(expected[3], "5:10 Key not found. : key=Button");
  std::vector<std::vector<std::string>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&result] { result = buildAll(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
