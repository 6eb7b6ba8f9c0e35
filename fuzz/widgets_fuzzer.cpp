// Builds and prints the widget tree of each input, as the program does, from
// a document held in memory.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>

#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

WidgetFactory* factory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::setlocale(LC_ALL, "Japanese") == nullptr) {
    std::setlocale(LC_ALL, "ja_JP.UTF-8");
  }
  xercesc::XMLPlatformUtils::Initialize();
  factory = new WidgetFactory;
  factory->addCreator(std::make_unique<TextLabel::Creator>());
  factory->addCreator(std::make_unique<Window::Creator>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  xercesc::MemBufInputSource source(data, size, "widgets.xml");
  try {
    std::unique_ptr<Widget> root = factory->create(source);
    std::ostringstream out;
    root->print(out, 0);
  } catch (const xmlfactory::CreateError&) {
  }
  return 0;
}
