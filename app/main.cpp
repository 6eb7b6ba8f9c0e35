#include <locale.h>

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>

#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/factory_options.h>

#include "app/line_output.h"
#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

// The program reads one document and includes nothing, so the document's
// own size bounds its work: no cap on its elements.
xmlfactory::FactoryOptions programOptions() {
  xmlfactory::FactoryOptions options;
  options.maxElements = std::numeric_limits<std::size_t>::max();
  return options;
}

}  // namespace

WidgetFactory widgetFactory(programOptions());

namespace {

// Points std::cout at `buffer` for as long as it lives.
class Redirect {
 public:
  explicit Redirect(std::streambuf* buffer)
      : previous(std::cout.rdbuf(buffer)) {}
  ~Redirect() { std::cout.rdbuf(previous); }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  std::streambuf* previous;
};

}  // namespace

int main() {
  // "Japanese" names ja_JP.eucJP through glibc's alias table; without that
  // locale, this platform's own Japanese locale, and otherwise "C".
  if (std::setlocale(LC_ALL, "Japanese") == nullptr) {
    std::setlocale(LC_ALL, "ja_JP.UTF-8");
  }
  xercesc::XMLPlatformUtils::Initialize();
  std::atexit(xercesc::XMLPlatformUtils::Terminate);
  widgetFactory.addCreator(std::make_unique<TextLabel::Creator>());
  widgetFactory.addCreator(std::make_unique<Window::Creator>());
  // Standard output takes one write(2) per line, and its buffer is on the
  // stack, so that printing a built tree needs no heap memory.
  LineOutput standardOutput(1);
  Redirect redirect(&standardOutput);
  try {
    std::unique_ptr<Widget> root = widgetFactory.create("widgets.xml");
    root->print(std::cout, 0);
  } catch (const xmlfactory::CreateError& error) {
    std::cerr << error.what() << std::endl;
  }
  if (standardOutput.error() != 0) {
    // In English, like every other message; "C" needs no allocation.
    const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t());
    std::cerr << "Output error : "
              << strerror_l(standardOutput.error(), english) << std::endl;
  }
  return 0;
}
