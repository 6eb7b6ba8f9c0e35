// Builds and prints the widget tree of each input, as the program does.
#include <unistd.h>
#include <xmlfactory/create_error.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <xercesc/util/PlatformUtils.hpp>

#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

WidgetFactory* factory;
std::string documentPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::setlocale(LC_ALL, "Japanese") == nullptr) {
    std::setlocale(LC_ALL, "ja_JP.UTF-8");
  }
  xercesc::XMLPlatformUtils::Initialize();
  factory = new WidgetFactory;
  factory->addCreator(std::make_unique<TextLabel::Creator>());
  factory->addCreator(std::make_unique<Window::Creator>());
  documentPath = "/tmp/widgets-fuzz-" + std::to_string(getpid()) + ".xml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::FILE* file = std::fopen(documentPath.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    std::unique_ptr<Widget> root = factory->create(documentPath.c_str());
    std::ostringstream out;
    root->print(out, 0);
  } catch (const CreateError&) {
  }
  return 0;
}
