#ifndef XMLFACTORY_FACTORY_USING_XML_H_
#define XMLFACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/build_state.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {

/// How an XML-driven factory names the key of an element.
enum class ElementKey {
  /// The name as written, prefix included: `s:Group`.
  kQualifiedName,
  /// The namespace URI and the local name in Clark notation:
  /// `{urn:example:scene}Group`, or `Group` for an element in no namespace.
  kNamespace,
};

/// Whether the text hook receives runs of whitespace alone.
enum class BlankText {
  /// Runs of spaces, tabs and line ends alone are dropped.
  kSkip,
  /// Every run is delivered.
  kDeliver,
};

/// Builds a tree of products from an XML document: each element is created by
/// the creator registered under its key (by default its qualified name), from
/// its attributes, and handed to the product of its enclosing element through
/// `addChild`. The text of an element reaches its product through `addText`.
///
/// The reader reads the document alone: it opens and fetches nothing else,
/// refuses a DOCTYPE that names an external DTD and every entity declaration,
/// and caps the nesting of elements at `maxDepth`. The callbacks that build
/// and refuse are `final`, and so is `characters`; a derived factory may
/// override the other callbacks of `xercesc::DefaultHandler`. A creator,
/// `addChild` or `addText` may build another document with the same factory;
/// the build it interrupts then resumes where it was. One factory serves one
/// thread at a time; separate factories may build on separate threads.
template <class Product, class Creator>
class FactoryUsingXml : public Factory<Product, Creator, str::less<XMLCh>>,
                        public xercesc::DefaultHandler {
 public:
  /// The deepest nesting of elements that a document may have.
  static constexpr std::size_t maxDepth = 10000;

  /// The deepest nesting of builds, each started from within another.
  static constexpr std::size_t maxBuilds =
      detail::BuildState<Product, FactoryUsingXml>::maxBuilds;

  /// Makes a factory that names the key of an element as `keys` says and
  /// hands runs of whitespace alone to `addText` as `blanks` says.
  explicit FactoryUsingXml(ElementKey keys = ElementKey::kQualifiedName,
                           BlankText blanks = BlankText::kSkip)
      : xmlfactoryKeys_(keys),
        xmlfactoryBuild_(*this, blanks == BlankText::kDeliver) {}

  using Factory<Product, Creator, str::less<XMLCh>>::create;

  /// Builds the tree of the document in the local file `fileName` (a path in
  /// the encoding of the process locale, never a URL) and returns its root.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted.
  virtual std::unique_ptr<Product> create(const char* fileName) {
    return xmlfactoryBuild_.build([fileName](xercesc::SAX2XMLReader& reader) {
      XMLCh* path = xercesc::XMLString::transcode(fileName);
      xercesc::ArrayJanitor<XMLCh> release(
          path, xercesc::XMLPlatformUtils::fgMemoryManager);
      const xercesc::LocalFileInputSource source(path);
      reader.parse(source);
    });
  }

  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Hands `product` a run of the text of its element, references resolved
  /// and CDATA sections included. A run is all the text between two pieces
  /// of markup (a start tag, an end tag or a comment), however the parser
  /// splits it; runs of whitespace alone come only with `BlankText::kDeliver`.
  /// A run reaches the product before the child that follows it, and before
  /// the product is handed to its parent. Does nothing by default.
  virtual void addText(Product* /*product*/,
                       std::basic_string_view<XMLCh> /*text*/) {}

  /// Builds the tree of the document that `source` supplies (a file, a
  /// buffer in memory, standard input...) and returns its root, exactly as
  /// `create(fileName)` does.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted.
  virtual std::unique_ptr<Product> create(const xercesc::InputSource& source) {
    return xmlfactoryBuild_.build(
        [&source](xercesc::SAX2XMLReader& reader) { reader.parse(source); });
  }

  /// Builds the tree of the document in the local file `path` and returns
  /// its root, exactly as `create(fileName)` does.
  /// @throws CreateError when the build fails.
  virtual std::unique_ptr<Product> create(const std::filesystem::path& path) {
    return create(path.c_str());
  }

  /// Builds the tree of the document held in `document`, its bytes in the
  /// encoding it declares, and returns its root; `name` stands for it in
  /// the parser's messages.
  /// @throws CreateError when the build fails.
  virtual std::unique_ptr<Product> createFromString(
      std::string_view document, const char* name = "string") {
    return xmlfactoryBuild_.build(
        [document, name](xercesc::SAX2XMLReader& reader) {
          const xercesc::MemBufInputSource source(
              reinterpret_cast<const XMLByte*>(document.data()),
              document.size(), name);
          reader.parse(source);
        });
  }

  /// Keeps the parser's locator, which places the errors of the callbacks.
  void setDocumentLocator(const xercesc::Locator* const locator) final {
    xmlfactoryBuild_.frame().locator = locator;
  }

  /// Gathers the text of the innermost element into runs for `addText`.
  void characters(const XMLCh* const chars, const XMLSize_t length) final {
    xmlfactoryBuild_.frame().text.append(chars, length);
  }

  /// Creates the product of an element and pushes it onto the build stack.
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attrs) final {
    xmlfactoryBuild_.flushText();
    auto& frame = xmlfactoryBuild_.frame();
    xmlfactoryBuild_.located([&] {
      if (frame.stack.size() >= maxDepth) {
        std::ostringstream message;
        message << "Nesting too deep. : limit=" << maxDepth;
        throw CreateError(message.str(), CreateError::Kind::kNestingTooDeep);
      }
      const XMLCh* key = qname;
      if (xmlfactoryKeys_ == ElementKey::kNamespace) {
        frame.key.clear();
        if (*uri != 0) frame.key.append(1, u'{').append(uri).append(1, u'}');
        frame.key.append(localname);
        key = frame.key.c_str();
      }
      std::unique_ptr<Product> product = this->create(key, attrs);
      if (!product) {
        throw CreateError("Error in Construction",
                          CreateError::Kind::kConstruction);
      }
      frame.stack.push_back(std::move(product));
    });
  }

  /// Hands the finished product of an element to its parent's product.
  void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                  const XMLCh* const /*qname*/) final {
    xmlfactoryBuild_.flushText();
    auto& stack = xmlfactoryBuild_.frame().stack;
    if (stack.size() < 2) return;
    xmlfactoryBuild_.located([&] {
      std::unique_ptr<Product> child = std::move(stack.back());
      stack.pop_back();
      addChild(stack.back().get(), std::move(child));
    });
  }

  /// Refuses a DOCTYPE that names an external DTD: what it declares would be
  /// silently missing, since the reader never reads it.
  void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                const XMLCh* const systemId) final {
    if (systemId == nullptr) return;
    xmlfactoryBuild_.located([&] {
      std::ostringstream message;
      message << "External DTD not allowed. : systemId=" << oneLine(systemId);
      throw CreateError(message.str(), CreateError::Kind::kExternalDtd);
    });
  }

  /// Refuses a general or parameter entity declaration.
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*value*/) final {
    xmlfactoryBuild_.located([&] { detail::refuseEntity(name); });
  }

  /// Refuses an external general or parameter entity declaration.
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) final {
    xmlfactoryBuild_.located([&] { detail::refuseEntity(name); });
  }

  /// Ends the build at the first error that makes the document not
  /// well-formed.
  void fatalError(const xercesc::SAXParseException& exception) final {
    throw exception;
  }

 private:
  // The private members, named so that they hide no name that a derived
  // factory uses.
  const ElementKey xmlfactoryKeys_;
  detail::BuildState<Product, FactoryUsingXml> xmlfactoryBuild_;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_USING_XML_H_
