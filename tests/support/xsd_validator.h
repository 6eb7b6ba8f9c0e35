#ifndef TESTS_SUPPORT_XSD_VALIDATOR_H_
#define TESTS_SUPPORT_XSD_VALIDATOR_H_

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/Grammar.hpp>

// Validates documents with Xerces-C's own schema validator against a set of
// XML Schema files in one folder, loaded once: full schema checking, and
// nothing read from outside the folder.
class XsdValidator {
 public:
  // Loads the schemas `fileNames`, which lie in `folder` and import one
  // another by file name; what goes wrong is kept in `schemaErrors()`.
  XsdValidator(std::filesystem::path folder,
               const std::vector<std::string>& fileNames)
      : resolver_(std::move(folder), fileNames),
        reader_(std::make_unique<xercesc::SAX2XMLReaderImpl>()) {
    using xercesc::XMLUni;
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader_->setFeature(XMLUni::fgXercesDynamic, false);
    reader_->setFeature(XMLUni::fgXercesSchema, true);
    reader_->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
    reader_->setFeature(XMLUni::fgXercesHandleMultipleImports, true);
    reader_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader_->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader_->setErrorHandler(&errors_);
    reader_->setXMLEntityResolver(&resolver_);
    // Loading one that an import has loaded already changes nothing.
    for (const std::string& name : fileNames) {
      errors_.clear();
      const std::string path = (resolver_.folder / name).string();
      try {
        if (reader_->loadGrammar(path.c_str(),
                                 xercesc::Grammar::SchemaGrammarType,
                                 true) == nullptr) {
          errors_.add("not loaded");
        }
      } catch (const xercesc::XMLException& e) {
        errors_.add(text(e.getMessage()));
      }
      for (const std::string& error : errors_.all) {
        schemaErrors_.push_back(name + ": " + error);
      }
    }
  }

  // The errors and fatal errors of loading the schemas.
  const std::vector<std::string>& schemaErrors() const { return schemaErrors_; }

  // Returns the first error of validating the document in the file `path`,
  // or an empty string when it is valid.
  std::string check(const std::string& path) {
    errors_.clear();
    try {
      reader_->parse(path.c_str());
    } catch (const xercesc::XMLException& e) {
      errors_.add(text(e.getMessage()));
    } catch (const xercesc::SAXParseException&) {
      // Already reported to the error handler.
    }
    return errors_.all.empty() ? std::string() : errors_.all.front();
  }

 private:
  static std::string text(const XMLCh* message) {
    char* narrow = xercesc::XMLString::transcode(message);
    std::string result = narrow != nullptr ? narrow : "";
    xercesc::XMLString::release(&narrow);
    return result;
  }

  // Keeps every error and fatal error, placed; warnings are not faults.
  struct Errors : xercesc::DefaultHandler {
    void error(const xercesc::SAXParseException& e) override { keep(e); }
    void fatalError(const xercesc::SAXParseException& e) override { keep(e); }
    void keep(const xercesc::SAXParseException& e) {
      add(std::to_string(e.getLineNumber()) + ":" +
          std::to_string(e.getColumnNumber()) + ": " + text(e.getMessage()));
    }
    void add(std::string message) { all.push_back(std::move(message)); }
    void clear() { all.clear(); }
    std::vector<std::string> all;
  };

  // Opens the schema files of the set by their names; anything else, such
  // as a schema on the network, is an empty document, which fails.
  struct Resolver : xercesc::XMLEntityResolver {
    Resolver(std::filesystem::path in, std::vector<std::string> known)
        : folder(std::move(in)), names(std::move(known)) {}
    xercesc::InputSource* resolveEntity(
        xercesc::XMLResourceIdentifier* resource) override {
      const std::string id = text(resource->getSystemId());
      const std::string name = std::filesystem::path(id).filename().string();
      for (const std::string& known : names) {
        if (known != name) continue;
        const std::string path = (folder / name).string();
        XMLCh* wide = xercesc::XMLString::transcode(path.c_str());
        auto* source = new xercesc::LocalFileInputSource(wide);
        xercesc::XMLString::release(&wide);
        return source;
      }
      static const XMLByte kNothing[] = {0};
      return new xercesc::MemBufInputSource(kNothing, 0, "unknown schema");
    }
    std::filesystem::path folder;
    std::vector<std::string> names;
  };

  Errors errors_;
  Resolver resolver_;
  std::unique_ptr<xercesc::SAX2XMLReaderImpl> reader_;
  std::vector<std::string> schemaErrors_;
};

#endif  // TESTS_SUPPORT_XSD_VALIDATOR_H_
