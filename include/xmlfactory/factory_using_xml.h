#ifndef XMLFACTORY_FACTORY_USING_XML_H_
#define XMLFACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <memory>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/parse_memory.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>

/// Builds a tree of products from an XML document: each element is created by
/// the creator registered under its qualified name, from its attributes, and
/// handed to the product of its enclosing element through `addChild`.
///
/// The reader reads the document alone: it opens and fetches nothing else,
/// refuses a DOCTYPE that names an external DTD and every entity declaration,
/// and caps the nesting of elements at `maxDepth`. One factory serves one
/// thread at a time; separate factories may build on separate threads.
template <class Product, class Creator>
class FactoryUsingXml : public Factory<Product, Creator, str::less<XMLCh>>,
                        public xercesc::DefaultHandler {
  using Base = Factory<Product, Creator, str::less<XMLCh>>;

 public:
  /// The deepest nesting of elements that a document may have.
  static constexpr std::size_t maxDepth = 10000;

  FactoryUsingXml() = default;

  /// Deletes the products still on the build stack, bottom first.
  ~FactoryUsingXml() override { clearBuildStack(); }

  using Base::create;

  /// Builds the tree of the document in the file `fileName` and returns its
  /// root. Throws `CreateError` when the build fails; every product made by
  /// then has been deleted.
  virtual std::unique_ptr<Product> create(const char* fileName) {
    return build(
        [fileName](xercesc::SAX2XMLReader& reader) { reader.parse(fileName); });
  }

  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Builds the tree of the document that `source` supplies (a file, a
  /// buffer in memory, standard input...) and returns its root, exactly as
  /// `create(fileName)` does.
  virtual std::unique_ptr<Product> create(const xercesc::InputSource& source) {
    return build(
        [&source](xercesc::SAX2XMLReader& reader) { reader.parse(source); });
  }

  /// Keeps the parser's locator, which places the errors of the callbacks.
  void setDocumentLocator(const xercesc::Locator* const locator) override {
    this->locator = locator;
  }

  /// Creates the product of an element and pushes it onto the build stack.
  void startElement(const XMLCh* const /*uri*/,
                    const XMLCh* const /*localname*/, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override {
    located([&] {
      if (buildStack.size() >= maxDepth) {
        std::ostringstream message;
        message << "Nesting too deep. : limit=" << maxDepth;
        throw CreateError(message.str());
      }
      std::unique_ptr<Product> product = this->create(qname, attrs);
      if (!product) throw CreateError("Error in Construction");
      buildStack.push_back(std::move(product));
    });
  }

  /// Hands the finished product of an element to its parent's product.
  void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                  const XMLCh* const /*qname*/) override {
    if (buildStack.size() < 2) return;
    located([&] {
      std::unique_ptr<Product> child = std::move(buildStack.back());
      buildStack.pop_back();
      addChild(buildStack.back().get(), std::move(child));
    });
  }

  /// Refuses a DOCTYPE that names an external DTD: what it declares would be
  /// silently missing, since the reader never reads it.
  void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                const XMLCh* const systemId) override {
    if (systemId == nullptr) return;
    located([&] {
      std::ostringstream message;
      message << "External DTD not allowed. : systemId="
              << str::oneLine(systemId);
      throw CreateError(message.str());
    });
  }

  /// Refuses a general or parameter entity declaration.
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*value*/) override {
    located([&] { refuseEntity(name); });
  }

  /// Refuses an external general or parameter entity declaration.
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) override {
    located([&] { refuseEntity(name); });
  }

 private:
  // Runs one build with `parse`, which parses with the reader it is given.
  // Running out of memory fails the build like any other failure.
  template <class Parse>
  std::unique_ptr<Product> build(const Parse& parse) {
    clearBuildStack();
    try {
      return parseDocument(parse);
    } catch (const xercesc::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    clearBuildStack();
    throw CreateError("Out of memory");
  }

  template <class Parse>
  std::unique_ptr<Product> parseDocument(const Parse& parse) {
    // Declared before the reader, which uses them until it is deleted.
    ParseMemory memory;
    xercesc::SecurityManager securityManager;
    std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader(&memory));
    reader->setContentHandler(this);
    reader->setErrorHandler(this);
    // The document alone is read: nothing external is opened or fetched, and
    // entity declarations, the means of amplification, are refused.
    reader->setDeclarationHandler(this);
    reader->setLexicalHandler(this);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,
                       true);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager,
                        &securityManager);
    try {
      parse(*reader);
      locator = nullptr;
      if (buildStack.size() != 1) {
        clearBuildStack();
        throw CreateError("Error in Construction");
      }
      std::unique_ptr<Product> root = std::move(buildStack.back());
      buildStack.clear();
      return root;
    } catch (const xercesc::XMLException& error) {
      throw translated("XMLException : ", error.getMessage(), 0, 0);
    } catch (const xercesc::SAXParseException& error) {
      throw translated("SAXParseException : ", error.getMessage(),
                       error.getLineNumber(), error.getColumnNumber());
    } catch (...) {
      locator = nullptr;
      clearBuildStack();
      throw;
    }
  }

  // Runs `callback`. A CreateError that leaves it without a place gets the
  // place where the parser stands.
  template <class Callback>
  void located(const Callback& callback) {
    try {
      callback();
    } catch (CreateError& error) {
      if (error.line_ == 0 && locator != nullptr) {
        error.line_ = locator->getLineNumber();
        error.column_ = locator->getColumnNumber();
      }
      throw;
    }
  }

  [[noreturn]] static void refuseEntity(const XMLCh* name) {
    std::ostringstream message;
    message << "Entity declaration not allowed. : name=" << str::oneLine(name);
    throw CreateError(message.str());
  }

  CreateError translated(const char* prefix, const XMLCh* parserMessage,
                         XMLFileLoc line, XMLFileLoc column) {
    locator = nullptr;
    clearBuildStack();
    std::ostringstream message;
    message << prefix << str::oneLine(parserMessage);
    return CreateError(message.str(), line, column);
  }

  void clearBuildStack() {
    for (auto& product : buildStack) product.reset();
    buildStack.clear();
  }

  std::vector<std::unique_ptr<Product>> buildStack;
  const xercesc::Locator* locator = nullptr;
};

#endif  // XMLFACTORY_FACTORY_USING_XML_H_
