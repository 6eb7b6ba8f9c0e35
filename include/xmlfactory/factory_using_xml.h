#ifndef XMLFACTORY_FACTORY_USING_XML_H_
#define XMLFACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/detail/build_handle.h>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/declared_creator.h>
#include <xmlfactory/detail/is_path.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/product_face.h>
#include <xmlfactory/detail/typed_face.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/element_declaration.h>
#include <xmlfactory/element_of.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/included.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/tree.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

/// Builds a tree of products from an XML document: each element is created by
/// the creator registered under its key (by default its qualified name), from
/// the element, and handed to the product of its enclosing element through
/// `addChild`. The text of an element reaches its product through `addText`
/// when the factory's options ask for it.
///
/// Derive a vocabulary from it and override the hooks it needs (`addChild`,
/// and `addText`, `finish`, `comment`, `processingInstruction`); the calls
/// that build are not virtual, so overriding a hook hides none of them.
///
/// The reader reads the document alone: it opens and fetches nothing else,
/// refuses a DOCTYPE that names an external DTD and every entity declaration,
/// and caps the nesting of elements. A build succeeds only when the whole
/// document was read; whatever a creator or a hook throws ends it, and every
/// product made by then is deleted. A creator or a hook may build another
/// document with the same factory; the build it interrupts then resumes
/// where it was. One factory serves one thread at a time; separate factories
/// may build on separate threads. A factory keeps its readers between
/// builds.
///
/// `Creator` is the interface of the creators that read attributes alone
/// (`CreatorUsingXml<Product>`, or one derived from it).
template <class Product, class Creator = CreatorUsingXml<Product>>
class FactoryUsingXml {
  static_assert(std::is_base_of_v<CreatorUsingXml<Product>, Creator>,
                "Creator must derive from CreatorUsingXml<Product>");

 public:
  /// The default of the deepest nesting of elements, `FactoryOptions`'s.
  static constexpr std::size_t maxDepth = FactoryOptions().maxDepth;

  /// The default of the deepest nesting of builds, `FactoryOptions`'s.
  static constexpr std::size_t maxBuilds = FactoryOptions().maxBuilds;

  /// Makes a factory with `options`: by default, keys by qualified name, no
  /// text, and the default limits.
  explicit FactoryUsingXml(const FactoryOptions& options = FactoryOptions())
      : xmlfactoryFace_(*this),
        xmlfactoryBuild_(xmlfactoryFace_, options) {}
  FactoryUsingXml(const FactoryUsingXml&) = delete;
  FactoryUsingXml& operator=(const FactoryUsingXml&) = delete;
  virtual ~FactoryUsingXml() = default;

  /// Returns the options this factory was made with.
  const FactoryOptions& options() const { return xmlfactoryBuild_.options(); }

  /// Takes `creator` over under its key. Returns false, and deletes it, when
  /// a creator is already registered under that key, or for an empty
  /// pointer or a null key.
  bool addCreator(std::unique_ptr<ElementCreator<Product>> creator) {
    return xmlfactoryRegister_(std::move(creator), nullptr);
  }

  /// Takes over `creator`, which reads the attributes alone, under its key,
  /// as `addCreator` does.
  bool addCreator(std::unique_ptr<Creator> creator) {
    if (!creator) return false;
    return xmlfactoryRegister_(
        std::make_unique<detail::AttributesCreator<Product, Creator>>(
            std::move(creator)),
        nullptr);
  }

  /// Returns false, as for an empty pointer of either kind.
  bool addCreator(std::nullptr_t) { return false; }

  /// Registers the element that `declaration` declares, its product a
  /// `Made` that the factory makes (from the element, when `Made` has a
  /// constructor that takes a `const Element&`; else by default): each
  /// attribute is then checked and read into the member it is bound to, or
  /// takes its default. Its children and its
  /// text are checked as the declaration says. Returns false when a creator
  /// is already registered under its key.
  template <class Made>
  bool declare(const ElementDeclaration<Made>& declaration) {
    static_assert(std::is_base_of_v<Product, Made>,
                  "declare(declaration): Made must derive from the product");
    static_assert(std::is_constructible_v<Made, const Element&> ||
                      std::is_default_constructible_v<Made>,
                  "declare(declaration): Made must be made from an element, "
                  "or default constructible");
    return xmlfactoryRegister_(
        std::make_unique<detail::DeclaredCreator<Product, Made, void>>(
            declaration,
            typename detail::DeclaredCreator<Product, Made, void>::Stored()),
        &declaration.description());
  }

  /// Registers the element that `declaration` declares, its product made by
  /// `make` (as `addCreator(key, make)` takes it) once its attributes are
  /// checked against the declaration. Returns false when a creator is
  /// already registered under its key.
  template <class Made, class Make>
  bool declare(const ElementDeclaration<Made>& declaration, Make make) {
    return xmlfactoryRegister_(
        std::make_unique<detail::DeclaredCreator<Product, Made, Make>>(
            declaration, std::move(make)),
        &declaration.description());
  }

  /// Returns the elements this factory creates, declared or not, as a
  /// schema or a reference page is written from them.
  const Vocabulary& vocabulary() const noexcept {
    return xmlfactoryBuild_.vocabulary();
  }

  /// Registers `make` under `key`: a callable that takes a
  /// `const ElementOf<Product>&` (or a `const Element&`) and returns a
  /// `std::unique_ptr` to a `Product`, or to a class derived from it.
  /// Returns false when a creator is already registered under `key`.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make) {
    return addCreator(std::unique_ptr<ElementCreator<Product>>(
        new detail::CallableCreator<Product, Make>(key, std::move(make))));
  }

  /// Registers `make` under `key`, reading only the attributes named
  /// `attributes`: an element with any other is refused, as
  /// `Element::allowOnly` does.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make,
                  std::initializer_list<std::u16string_view> attributes) {
    return addCreator(std::unique_ptr<ElementCreator<Product>>(
        new detail::CallableCreator<Product, Make>(key, std::move(make),
                                                   attributes)));
  }

  /// Sets the creator of the elements that no creator is registered for,
  /// when the options say `UnknownElements::kFallback`: a callable that
  /// takes a `const ElementOf<Product>&` and returns the product, or null to
  /// pass over the element and everything in it (null for the root is
  /// "Error in Construction"). An empty one (`nullptr`, an empty
  /// `std::function`) takes the fallback away.
  /// @throws std::logic_error during a build.
  template <class Fallback>
  void setFallback(Fallback fallback) {
    std::unique_ptr<ElementCreatorBase> held;
    if constexpr (!std::is_same_v<Fallback, std::nullptr_t>) {
      if (!detail::isEmptyCallable(fallback)) {
        held.reset(new detail::CallableCreator<Product, Fallback>(
            u"", std::move(fallback)));
      }
    }
    xmlfactoryBuild_.setFallback(
        detail::OwnedProduct::of<ElementCreatorBase>(std::move(held)));
  }

  /// Builds the tree of the document in the local file `fileName` (a path in
  /// the encoding of the process locale, never a URL) and returns its root.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted. An exception of another type that your own code
  ///   throws during the build passes through unchanged.
  std::unique_ptr<Product> create(const char* fileName) {
    return detail::productOf<Product>(
        xmlfactoryBuild_.createFile(fileName, nullptr));
  }

  /// Builds the tree of the document in the local file `path` (a
  /// `std::string` or a `std::filesystem::path`), as `create(fileName)`
  /// does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  std::unique_ptr<Product> create(const Path& path) {
    return create(path.c_str());
  }

  /// Builds the tree of the document that `source` supplies (a file, a
  /// buffer in memory, standard input...) and returns its root, as
  /// `create(fileName)` does.
  std::unique_ptr<Product> create(const xercesc::InputSource& source) {
    return detail::productOf<Product>(
        xmlfactoryBuild_.createSource(source, nullptr));
  }

  /// Builds the tree of the document held in `document`, its bytes in the
  /// encoding it declares, and returns its root. The bytes are read where
  /// they lie, not copied; `name` is the document's system id.
  /// @throws CreateError when the build fails.
  std::unique_ptr<Product> createFromString(std::string_view document,
                                            const char* name = "string") {
    return detail::productOf<Product>(
        xmlfactoryBuild_.createString(document, name, nullptr));
  }

  /// Builds the tree of the document in the local file `fileName`, as
  /// `create(fileName)` does, and returns it with its products by id.
  /// @throws CreateError when the build fails; std::logic_error when the
  ///   options do not ask for ids.
  Tree<Product> createTree(const char* fileName) {
    return xmlfactoryTree_([&](detail::IdMap* keep) {
      return xmlfactoryBuild_.createFile(fileName, keep);
    });
  }

  /// Builds the tree of the document in the local file `path`, as
  /// `createTree(fileName)` does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  Tree<Product> createTree(const Path& path) {
    return createTree(path.c_str());
  }

  /// Builds the tree of the document that `source` supplies, as
  /// `create(source)` does, and returns it with its products by id.
  Tree<Product> createTree(const xercesc::InputSource& source) {
    return xmlfactoryTree_([&](detail::IdMap* keep) {
      return xmlfactoryBuild_.createSource(source, keep);
    });
  }

  /// Builds the tree of the document held in `document`, as
  /// `createFromString` does, and returns it with its products by id.
  Tree<Product> createTreeFromString(std::string_view document,
                                     const char* name = "string") {
    return xmlfactoryTree_([&](detail::IdMap* keep) {
      return xmlfactoryBuild_.createString(document, name, keep);
    });
  }

  /// Builds the document that `href` (a relative path, as the document
  /// writes it) names from the folder of the document being read, and
  /// returns its root in a handle: for a hook to call while a document is
  /// read (a creator has it from its element; a reference's `use` runs once
  /// the document is read, and cannot include).
  /// The document must be a file in the include root (`setIncludeRoot`),
  /// reached without leaving it: an absolute path, a path that leaves the
  /// root through "..", one that leaves it through a symbolic link, and a
  /// document that is already being built, which would include itself, are
  /// refused. The file is opened once, beneath the root, and that open file
  /// is what is parsed. With an include source (`setIncludeSource`), the
  /// source opens it instead. Taking the root with the handle's `release()`
  /// adopts it; a handle dropped with its root takes the document's ids and
  /// references with it.
  /// @throws CreateError of kind `kIncludeRefused`, `kIncludeNotFound`,
  ///   `kIncludeCycle` or `kIncludesTooLarge`, placed where the include is;
  ///   or the failure of the included document's build. std::logic_error
  ///   when no document is being read.
  Included<Product> include(std::u16string_view href) {
    return detail::includedOf<Product>(xmlfactoryBuild_.include(href));
  }

  /// Asks for the product whose element has the id `id`, as a `T`: once the
  /// whole document and its includes are read, `use` (which may be
  /// move-only) is called with it as `T&`, references in the order they
  /// were asked for, so that an element may refer to one that comes after
  /// it. For a hook to call during a build whose options ask for ids (a
  /// creator has it from its element), or for `use` itself: such a
  /// reference is placed where the one that runs is, and resolved in the
  /// same pass.
  /// @throws CreateError, at the end of the build, placed where the
  ///   reference was asked for: of kind `kUnknownId` when no element has
  ///   the id, `kWrongType` when its product is no `T`. std::logic_error
  ///   outside a build, and when the options do not ask for ids.
  template <class T, class Use>
  void refer(std::u16string_view id, Use use) {
    xmlfactoryBuild_.refer(id,
                           detail::wantedOf<T, Product>(std::move(use), false));
  }

  /// Asks for the product whose element has the id `id`, as `refer` does,
  /// but that element may be missing: then `use` is not called, and the
  /// build goes on with the warning "Unknown id. : id=..." (kind
  /// `kUnknownId`), placed where the reference was asked for. A product of
  /// another type than `T` is still the error `kWrongType`.
  /// @throws std::logic_error as `refer` does.
  template <class T, class Use>
  void referIfPresent(std::u16string_view id, Use use) {
    xmlfactoryBuild_.refer(id,
                           detail::wantedOf<T, Product>(std::move(use), true));
  }

  /// Asks for the product whose element has the id `id`, as
  /// `referIfPresent(id, use)` does, and calls `otherwise` (which may be
  /// move-only) instead of `use` when no element has it.
  template <class T, class Use, class Otherwise>
  void referIfPresent(std::u16string_view id, Use use, Otherwise otherwise) {
    xmlfactoryBuild_.refer(id, detail::wantedOf<T, Product>(
                                   std::move(use), true, std::move(otherwise)));
  }

  /// Returns the warnings of the last build started outside any other (of
  /// the one under way, during a build), those of its includes and of the
  /// builds started within it included, in document order: at most the
  /// options' `maxWarnings`. A failed build's stay here too, until the next
  /// build starts.
  const std::vector<CreateError>& warnings() const noexcept {
    return xmlfactoryBuild_.warnings();
  }

  /// Returns how many warnings of that build were past `maxWarnings`, and
  /// not kept.
  std::size_t warningsNotKept() const noexcept {
    return xmlfactoryBuild_.warningsNotKept();
  }

  /// Sets the folder (a path in the encoding of the process locale) that
  /// includes must stay in, resolved and opened now: a later change of the
  /// working directory does not move it. By default it is the folder of the
  /// outermost document of the build, as that document was opened; a
  /// document built from a string or a stream has none, and includes
  /// nothing, unless one is set.
  /// @throws std::system_error when `root` is no folder.
  void setIncludeRoot(const char* root) {
    xmlfactoryBuild_.setIncludeRoot(root);
  }

  /// Sets the folder that includes must stay in from a path (a
  /// `std::string` or a `std::filesystem::path`), as
  /// `setIncludeRoot(root)` does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  void setIncludeRoot(const Path& root) {
    setIncludeRoot(root.c_str());
  }

  /// Makes `source` open the includes of every later build, instead of the
  /// file system (null goes back to the file system). The source confines
  /// the names it accepts; cycles and the byte budget (`maxIncludeBytes`)
  /// hold as for files.
  /// @throws std::logic_error during a build, which may be reading from the
  ///   source it has.
  void setIncludeSource(std::unique_ptr<IncludeSource> source) {
    if (xmlfactoryBuild_.building()) {
      throw std::logic_error("setIncludeSource: a build is under way");
    }
    xmlfactoryBuild_.setIncludeSource(std::move(source));
  }

  /// Sets the attributes that give an element its id (named as
  /// `Element::has` takes them), when the options ask for ids: `id` and
  /// `xml:id` by default.
  void setIdAttributes(std::vector<std::u16string> names) {
    xmlfactoryBuild_.setIdAttributes(std::move(names));
  }

 protected:
  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Hands `product` a run of the text of its element, references resolved
  /// and CDATA sections included, when the options ask for text. A run is
  /// all the text between two pieces of markup (a start tag, an end tag, a
  /// comment or a processing instruction), however the parser splits it.
  /// Whitespace that a DTD declares ignorable is text too. A run reaches the
  /// product before the child that follows it, and before the product is handed
  /// to its parent. Does nothing by default.
  virtual void addText(Product* /*product*/, std::u16string_view /*text*/) {}

  /// Called when the element of `product` ends, its product complete (its
  /// children added, its text delivered), before it goes to its parent:
  /// where a vocabulary checks what the creator could not. An error it
  /// throws is placed at the element, where its start tag ends, and kept
  /// with the others as the options say. Does nothing by default.
  virtual void finish(Product* /*product*/) {}

  /// Hands over a comment, and the product of the element it is in (null
  /// outside the root, or in an element passed over). Does nothing by
  /// default.
  virtual void comment(Product* /*product*/, std::u16string_view /*text*/) {}

  /// Hands over a processing instruction, and the product of the element it
  /// is in, as `comment` does. Does nothing by default.
  virtual void processingInstruction(Product* /*product*/,
                                     std::u16string_view /*target*/,
                                     std::u16string_view /*data*/) {}

  /// Keeps the warning `message` (of kind `kCreator`) for the build under
  /// way, placed where the parser stands (from a reference's `use`, where
  /// that reference was asked for); the build goes on. For a hook, such as
  /// an `addText` that drops text.
  /// @throws std::logic_error outside a build.
  void warn(std::string_view message) { xmlfactoryBuild_.warn(message); }

 private:
  friend class detail::TypedFace<FactoryUsingXml, Product>;

  // What the build holds each creator as.
  using ElementCreatorBase =
      AbstractCreator<Product, const XMLCh*, ElementOf<Product>>;

  // Runs `create`, which builds with the index it is given kept, and
  // returns its tree with it.
  template <class Create>
  Tree<Product> xmlfactoryTree_(const Create& create) {
    detail::BuiltTree tree = xmlfactoryBuild_.createTree(create);
    return detail::TreeAccess::make(
        detail::productOf<Product>(std::move(tree.root)), std::move(tree.ids),
        std::move(tree.warnings), tree.warningsNotKept);
  }

  // Registers `creator`, and its element in the vocabulary, as `declared`
  // declares it or as an open one.
  template <class Made>
  bool xmlfactoryRegister_(std::unique_ptr<Made> creator,
                           const ElementDescription* declared) {
    if (!creator || creator->getKey() == nullptr) return false;
    const XMLCh* key = creator->getKey();
    return xmlfactoryBuild_.addCreator(
        declared, key,
        detail::OwnedProduct::of<ElementCreatorBase>(std::move(creator)));
  }

  // The private members, named so that they hide no name that a derived
  // factory uses.
  detail::TypedFace<FactoryUsingXml, Product> xmlfactoryFace_;
  detail::BuildHandle xmlfactoryBuild_;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_USING_XML_H_
