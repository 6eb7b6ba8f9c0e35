// A first vocabulary needs one header, and FactoryUsingXml<Product> alone
// names the usual creator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include <xmlfactory/xmlfactory.h>

namespace {

struct Shape {
  virtual ~Shape() = default;
  std::string name;
};

class ShapeCreator : public xmlfactory::CreatorUsingXml<Shape> {
 public:
  const XMLCh* getKey() const override { return u"Shape"; }
  // Builds a Shape from the start tag alone. The UTF-16 attribute value becomes UTF-8 in the
  // product.
  std::unique_ptr<Shape> create(
      const xercesc::Attributes& args) const override {
    auto shape = std::make_unique<Shape>();
    // Xerces returns null for an absent attribute, so the next line substitutes an empty text
    // before converting.
    const XMLCh* name = args.getValue(u"name");
    shape->name = xmlfactory::toUtf8(name != nullptr ? name : u"");
    return shape;
  }
};

class ShapeFactory : public xmlfactory::FactoryUsingXml<Shape> {
 public:
  ShapeFactory() { addCreator(std::make_unique<ShapeCreator>()); }
  // Drops the child, which is destroyed on return.
  void addChild(Shape*, std::unique_ptr<Shape>) override {}
};

static_assert(
    std::is_base_of_v<
        xmlfactory::FactoryUsingXml<Shape, xmlfactory::CreatorUsingXml<Shape>>,
        ShapeFactory>);

TEST(UmbrellaTest, BuildsWithOneHeader) {
  xercesc::XMLPlatformUtils::Initialize();
  {
    // The inner scope destroys the factory before Terminate runs, as Xerces objects must not
    // outlive the platform.
    ShapeFactory factory;
    // The three bytes are one character, U+65E5, so they pass through UTF-16 and back.
    EXPECT_EQ(factory.createFromString("<Shape name='\xE6\x97\xA5'/>")->name,
              "\xE6\x97\xA5");
    try {
      factory.createFromString("<Shape><Circle/></Shape>");
      ADD_FAILURE() << "no exception";
    } catch (const xmlfactory::CreateError& error) {
      EXPECT_EQ(to_string(error.kind()), "key-not-found");
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace
