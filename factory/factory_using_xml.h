#ifndef FACTORY_FACTORY_USING_XML_H_
#define FACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "factory/create_error.h"
#include "factory/factory.h"
#include "factory/parse_memory.h"
#include "text/less.h"
#include "text/narrow_text.h"

/// Builds a tree of products from an XML document: each element is created by
/// the creator registered under its qualified name, from its attributes, and
/// handed to the product of its enclosing element through `addChild`.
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

  /// Builds the tree of the document `fileName` and returns its root.
  virtual std::unique_ptr<Product> create(const char* fileName) {
    clearBuildStack();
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
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,
                       true);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager,
                        &securityManager);
    try {
      reader->parse(fileName);
      if (buildStack.size() != 1) {
        clearBuildStack();
        throw CreateError("Error in Construction");
      }
      std::unique_ptr<Product> root = std::move(buildStack.back());
      buildStack.clear();
      return root;
    } catch (const xercesc::XMLException& error) {
      throw translated("XMLException : ", error.getMessage());
    } catch (const xercesc::SAXParseException& error) {
      throw translated("SAXParseException : ", error.getMessage());
    } catch (...) {
      clearBuildStack();
      throw;
    }
  }

  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Creates the product of an element and pushes it onto the build stack.
  void startElement(const XMLCh* const /*uri*/,
                    const XMLCh* const /*localname*/, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override {
    if (buildStack.size() >= maxDepth) {
      std::ostringstream message;
      message << "Nesting too deep. : limit=" << maxDepth;
      throw CreateError(message.str());
    }
    std::unique_ptr<Product> product = this->create(qname, attrs);
    if (!product) throw CreateError("Error in Construction");
    buildStack.push_back(std::move(product));
  }

  /// Hands the finished product of an element to its parent's product.
  void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                  const XMLCh* const /*qname*/) override {
    if (buildStack.size() < 2) return;
    std::unique_ptr<Product> child = std::move(buildStack.back());
    buildStack.pop_back();
    addChild(buildStack.back().get(), std::move(child));
  }

  /// Refuses a general or parameter entity declaration.
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*value*/) override {
    refuseEntity(name);
  }

  /// Refuses an external general or parameter entity declaration.
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) override {
    refuseEntity(name);
  }

 private:
  [[noreturn]] static void refuseEntity(const XMLCh* name) {
    std::ostringstream message;
    message << "Entity declaration not allowed. : name=" << name;
    throw CreateError(message.str());
  }

  CreateError translated(const char* prefix, const XMLCh* parserMessage) {
    std::ostringstream message;
    message << prefix << parserMessage;
    clearBuildStack();
    return CreateError(message.str());
  }

  void clearBuildStack() {
    for (auto& product : buildStack) product.reset();
    buildStack.clear();
  }

  std::vector<std::unique_ptr<Product>> buildStack;
};

#endif  // FACTORY_FACTORY_USING_XML_H_
