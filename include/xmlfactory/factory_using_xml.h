#ifndef XMLFACTORY_FACTORY_USING_XML_H_
#define XMLFACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/detail/build_state.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/include_resolver.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/included.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/tree.h>

namespace xmlfactory {

/// Builds a tree of products from an XML document: each element is created by
/// the creator registered under its key (by default its qualified name), from
/// its attributes, and handed to the product of its enclosing element through
/// `addChild`. The text of an element reaches its product through `addText`
/// when the factory's options ask for it.
///
/// The reader reads the document alone: it opens and fetches nothing else,
/// refuses a DOCTYPE that names an external DTD and every entity declaration,
/// and caps the nesting of elements. A build succeeds only when the whole
/// document was read; whatever a callback throws ends it, and every product
/// made by then is deleted. The callbacks that build and refuse are `final`;
/// a derived factory may override the other callbacks that the reader calls.
/// A creator, `addChild` or `addText` may build another document with the
/// same factory; the build it interrupts then resumes where it was. One
/// factory serves one thread at a time; separate factories may build on
/// separate threads. A factory keeps its readers between builds.
template <class Product, class Creator = CreatorUsingXml<Product>>
class FactoryUsingXml : public Factory<Product, Creator, str::less<XMLCh>>,
                        public xercesc::DefaultHandler {
 public:
  /// The default of the deepest nesting of elements, `FactoryOptions`'s.
  static constexpr std::size_t maxDepth = FactoryOptions().maxDepth;

  /// The default of the deepest nesting of builds, `FactoryOptions`'s.
  static constexpr std::size_t maxBuilds = FactoryOptions().maxBuilds;

  /// Makes a factory with `options`: by default, keys by qualified name, no
  /// text, and the default limits.
  explicit FactoryUsingXml(const FactoryOptions& options = FactoryOptions())
      : xmlfactoryBuild_(*this, options) {}

  using Factory<Product, Creator, str::less<XMLCh>>::create;
  using Factory<Product, Creator, str::less<XMLCh>>::addCreator;

  /// Returns the options this factory was made with.
  const FactoryOptions& options() const { return xmlfactoryBuild_.options(); }

  /// Registers `make` under `key`: a callable that takes a `const Element&`
  /// and returns a `std::unique_ptr` to a `Product`, or to a class derived
  /// from it. Returns false when a creator is already registered under
  /// `key`.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make) {
    return addCreator(std::make_unique<detail::CallableCreator<Product, Make>>(
        key, std::move(make)));
  }

  /// Registers `make` under `key`, reading only the attributes named
  /// `attributes` (local names): an element with any other is refused, as
  /// `Element::allowOnly` does.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make,
                  std::initializer_list<std::u16string_view> attributes) {
    return addCreator(std::make_unique<detail::CallableCreator<Product, Make>>(
        key, std::move(make), attributes));
  }

  /// Sets the creator of the elements that no creator is registered for,
  /// when the options say `UnknownElements::kFallback`: a callable that
  /// takes a `const Element&` and returns the product, or null to pass over
  /// the element and everything in it (null for the root is "Error in
  /// Construction").
  void setFallback(
      std::function<std::unique_ptr<Product>(const Element&)> fallback) {
    xmlfactoryFallback_ = std::move(fallback);
  }

  /// Builds the tree of the document in the local file `fileName` (a path in
  /// the encoding of the process locale, never a URL) and returns its root.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted. An exception of another type that your own code
  ///   throws during the build passes through unchanged.
  virtual std::unique_ptr<Product> create(const char* fileName) {
    return xmlfactoryFile_(fileName, nullptr);
  }

  /// Builds the document that `href`, a relative path in UTF-8, names from
  /// the folder of the document being read, and returns its root in a
  /// handle: for a creator, `addChild` or `addText` to call while a document
  /// is read. The document must be a file in the include root
  /// (`setIncludeRoot`), reached without leaving it: an absolute path, a
  /// path that leaves the root through "..", one that leaves it through a
  /// symbolic link, and a document that is already being built, which
  /// would include itself, are refused. The file is opened once, beneath
  /// the root, and that open file is what is parsed. Taking the root from
  /// the handle adopts it; a handle dropped with its root takes the
  /// document's ids and references with it.
  /// @throws CreateError of kind `kIncludeRefused`, `kIncludeNotFound`,
  ///   `kIncludeCycle` or `kIncludesTooLarge`, placed where the include is;
  ///   or the failure of the included document's build. std::logic_error
  ///   when no document is being read.
  Included<Product> include(std::string_view href) {
    std::shared_ptr<detail::IncludeFate> fate;
    if (options().ids == Ids::kIndex) {
      fate = std::make_shared<detail::IncludeFate>();
    }
    std::unique_ptr<Product> root = xmlfactoryBuild_.include(href, fate);
    return detail::IncludedAccess::make(std::move(root), std::move(fate));
  }

  /// Sets the folder that includes must stay in, resolved and opened now:
  /// a later change of the working directory does not move it. By default
  /// it is the folder of the outermost document of the build, as that
  /// document was opened; a document built from a string or a stream has
  /// none, and includes nothing, unless one is set.
  /// @throws std::system_error when `root` is no folder.
  void setIncludeRoot(const std::filesystem::path& root) {
    xmlfactoryBuild_.setIncludeRoot(root);
  }

  /// Sets the attributes (qualified names) that give an element its id,
  /// when the options ask for ids: `id` and `xml:id` by default.
  void setIdAttributes(std::vector<std::u16string> names) {
    xmlfactoryBuild_.idNames = std::move(names);
  }

  /// Asks for the product whose element has the id `id`, as a `T`: once the
  /// whole document and its includes are read, `use` is called with it as
  /// `T&`, references in the order they were asked for, so that an element
  /// may refer to one that comes after it. For a creator, `addChild` or
  /// `addText` to call during a build whose options ask for ids, or for
  /// `use` itself: such a reference is placed where the one that runs is,
  /// and resolved in the same pass.
  /// @throws CreateError, at the end of the build, placed where the
  ///   reference was asked for: of kind `kUnknownId` when no element has
  ///   the id, `kWrongType` when its product is no `T`. std::logic_error
  ///   outside a build, and when the options do not ask for ids.
  template <class T, class Use>
  void refer(std::u16string_view id, Use use) {
    xmlfactoryBuild_.refer(id, [use = std::move(use)](Product& product) {
      T* wanted = dynamic_cast<T*>(&product);
      if (wanted == nullptr) return false;
      use(*wanted);
      return true;
    });
  }

  /// Builds the tree of the document in the local file `path`, as
  /// `create(path)` does, and returns it with its products by id.
  /// @throws CreateError when the build fails.
  Tree<Product> createTree(const std::filesystem::path& path) {
    return xmlfactoryTree_([&](detail::IdMap<Product>* keep) {
      return xmlfactoryFile_(path.c_str(), keep);
    });
  }

  /// Builds the tree of the document that `source` supplies, as
  /// `create(source)` does, and returns it with its products by id.
  /// @throws CreateError when the build fails.
  Tree<Product> createTree(const xercesc::InputSource& source) {
    return xmlfactoryTree_([&](detail::IdMap<Product>* keep) {
      return xmlfactorySource_(source, keep);
    });
  }

  /// Builds the tree of the document held in `document`, as
  /// `createFromString` does, and returns it with its products by id.
  /// @throws CreateError when the build fails.
  Tree<Product> createTreeFromString(std::string_view document,
                                     const char* name = "string") {
    return xmlfactoryTree_([&](detail::IdMap<Product>* keep) {
      return xmlfactoryString_(document, name, keep);
    });
  }

  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Hands `product` a run of the text of its element, references resolved
  /// and CDATA sections included, when the options ask for text. A run is
  /// all the text between two pieces of markup (a start tag, an end tag or
  /// a comment), however the parser splits it. A run reaches the product
  /// before the child that follows it, and before the product is handed to
  /// its parent. Does nothing by default.
  virtual void addText(Product* /*product*/,
                       std::basic_string_view<XMLCh> /*text*/) {}

  /// Builds the tree of the document that `source` supplies (a file, a
  /// buffer in memory, standard input...) and returns its root, exactly as
  /// `create(fileName)` does.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted.
  virtual std::unique_ptr<Product> create(const xercesc::InputSource& source) {
    return xmlfactorySource_(source, nullptr);
  }

  /// Builds the tree of the document in the local file `path` and returns
  /// its root, exactly as `create(fileName)` does.
  /// @throws CreateError when the build fails.
  virtual std::unique_ptr<Product> create(const std::filesystem::path& path) {
    return create(path.c_str());
  }

  /// Builds the tree of the document held in `document`, its bytes in the
  /// encoding it declares, and returns its root. The bytes are read where
  /// they lie, not copied; `name` is the document's system id.
  /// @throws CreateError when the build fails.
  virtual std::unique_ptr<Product> createFromString(
      std::string_view document, const char* name = "string") {
    return xmlfactoryString_(document, name, nullptr);
  }

  /// Keeps the parser's locator, which places the errors of the callbacks.
  void setDocumentLocator(const xercesc::Locator* const locator) final {
    xmlfactoryBuild_.setLocator(locator);
  }

  /// Gathers the text of the innermost element into runs for `addText`.
  void characters(const XMLCh* const chars, const XMLSize_t length) final {
    xmlfactoryBuild_.characters(chars, length);
  }

  /// Creates the product of an element and pushes it onto the build stack.
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attrs) final {
    xmlfactoryBuild_.startElement(uri, localname, qname, attrs);
  }

  /// Hands the finished product of an element to its parent's product.
  void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                  const XMLCh* const /*qname*/) final {
    xmlfactoryBuild_.endElement();
  }

  /// Refuses a DOCTYPE that names an external DTD: what it declares would be
  /// silently missing, since the reader never reads it.
  void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                const XMLCh* const systemId) final {
    xmlfactoryBuild_.startDTD(systemId);
  }

  /// Refuses a general or parameter entity declaration.
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*value*/) final {
    xmlfactoryBuild_.refuseEntity(name);
  }

  /// Refuses an external general or parameter entity declaration.
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) final {
    xmlfactoryBuild_.refuseEntity(name);
  }

  /// Ends the build at the first error that makes the document not
  /// well-formed.
  void fatalError(const xercesc::SAXParseException& exception) final {
    throw exception;
  }

 private:
  friend class detail::BuildState<Product, FactoryUsingXml>;

  // Runs `build`, which makes the document's name and builds it: running
  // out of memory anywhere in it is a CreateError.
  template <class Build>
  std::unique_ptr<Product> xmlfactoryGuard_(const Build& build) {
    try {
      return build();
    } catch (const std::bad_alloc&) {
      throw xmlfactoryBuild_.outOfMemory;
    }
  }

  // Builds the local file `fileName`, opened here once and parsed from the
  // open file; a file that cannot be opened as one is left to the parser,
  // which says why in its own words.
  std::unique_ptr<Product> xmlfactoryFile_(const char* fileName,
                                           detail::IdMap<Product>* keep) {
    return xmlfactoryGuard_([&] {
      detail::OpenedDocument opened = detail::openDocument(fileName);
      if (opened.result.status != detail::OpenStatus::kOpened) {
        detail::DocumentIdentity document;
        document.name = fileName;
        document.root = xmlfactoryBuild_.rootFor(nullptr);
        return xmlfactoryBuild_.build(
            [fileName](xercesc::SAX2XMLReader& reader,
                       xercesc::MemoryManager& memory) {
              XMLCh* path = xercesc::XMLString::transcode(fileName, &memory);
              xercesc::ArrayJanitor<XMLCh> release(path, &memory);
              const xercesc::LocalFileInputSource source(path, &memory);
              reader.parse(source);
            },
            std::move(document), keep);
      }
      const detail::OpenedFile& file = opened.result.file;
      const int descriptor = file.descriptor.get();
      return xmlfactoryBuild_.build(
          [descriptor, fileName](xercesc::SAX2XMLReader& reader,
                                 xercesc::MemoryManager& memory) {
            detail::parseDescriptor(reader, memory, descriptor, fileName,
                                    nullptr);
          },
          detail::identityOf(file, fileName, xmlfactoryBuild_.rootFor(&file)),
          keep);
    });
  }

  // Builds the document that `source` supplies.
  std::unique_ptr<Product> xmlfactorySource_(const xercesc::InputSource& source,
                                             detail::IdMap<Product>* keep) {
    return xmlfactoryGuard_([&] {
      detail::DocumentIdentity document;
      const XMLCh* id = source.getSystemId();
      if (id != nullptr) document.name = toUtf8(id);
      document.root = xmlfactoryBuild_.rootFor(nullptr);
      return xmlfactoryBuild_.build(
          [&source](xercesc::SAX2XMLReader& reader, xercesc::MemoryManager&) {
            reader.parse(source);
          },
          std::move(document), keep);
    });
  }

  // Builds the document held in `text`, read where it lies.
  std::unique_ptr<Product> xmlfactoryString_(std::string_view text,
                                             const char* name,
                                             detail::IdMap<Product>* keep) {
    return xmlfactoryGuard_([&] {
      detail::DocumentIdentity document;
      document.name = name;
      document.bytes = text.size();
      document.root = xmlfactoryBuild_.rootFor(nullptr);
      return xmlfactoryBuild_.build(
          [text, name](xercesc::SAX2XMLReader& reader,
                       xercesc::MemoryManager& memory) {
            xercesc::MemBufInputSource source(
                reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                name, false, &memory);
            source.setCopyBufToStream(false);
            reader.parse(source);
          },
          std::move(document), keep);
    });
  }

  // Runs `build` with an index kept, and returns its tree with it.
  template <class Build>
  Tree<Product> xmlfactoryTree_(const Build& build) {
    if (options().ids != Ids::kIndex) {
      throw std::logic_error("createTree: ids are off (FactoryOptions::ids)");
    }
    detail::IdMap<Product> ids;
    std::unique_ptr<Product> root = build(&ids);
    return detail::TreeAccess::make(std::move(root), std::move(ids));
  }

  // Makes the product of `element`, whose key is `key`, as the policy for
  // unknown elements says; null passes over the element.
  std::unique_ptr<Product> xmlfactoryProduct_(const XMLCh* key,
                                              const Element& element) {
    // The creator, the fallback's too, sees the element it makes.
    const detail::CurrentElement current(element);
    const UnknownElements unknown = options().unknown;
    if (unknown != UnknownElements::kRefuse && !this->contains(key)) {
      if (unknown == UnknownElements::kFallback && xmlfactoryFallback_) {
        std::unique_ptr<Product> product = xmlfactoryFallback_(element);
        if (product || element.depth() > 1) return product;
        throw CreateError("Error in Construction",
                          CreateError::Kind::kConstruction);
      }
      if (unknown == UnknownElements::kSkip && element.depth() > 1) {
        return nullptr;
      }
    }
    std::unique_ptr<Product> product;
    try {
      product = this->create(key, element.attributes());
    } catch (CreateError& error) {
      detail::ErrorPlace::keyInUtf8(error, key);
      throw;
    }
    if (!product) {
      throw CreateError("Error in Construction",
                        CreateError::Kind::kConstruction);
    }
    return product;
  }

  // The private members, named so that they hide no name that a derived
  // factory uses.
  detail::BuildState<Product, FactoryUsingXml> xmlfactoryBuild_;
  std::function<std::unique_ptr<Product>(const Element&)> xmlfactoryFallback_;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_USING_XML_H_
