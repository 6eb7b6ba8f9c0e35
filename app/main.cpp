#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <xercesc/util/PlatformUtils.hpp>

#include "factory/create_error.h"
#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

WidgetFactory widgetFactory;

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
  try {
    std::unique_ptr<Widget> root = widgetFactory.create("widgets.xml");
    root->print(std::cout, 0);
  } catch (const CreateError& error) {
    std::cerr << error.what() << std::endl;
  }
  return 0;
}
