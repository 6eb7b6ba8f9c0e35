#ifndef XMLFACTORY_FACTORY_USING_XML_H_
#define XMLFACTORY_FACTORY_USING_XML_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/detail/build_handle.h>
#include <xmlfactory/detail/is_path.h>
#include <xmlfactory/detail/typed_face.h>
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
/// Derive a vocabulary from it and override the hooks it needs; the calls
/// that build are not virtual. The reader reads the document alone, and a
/// build succeeds only when the whole document was read: whatever a creator
/// or a hook throws ends it, and every product made by then is deleted. One
/// factory serves one thread at a time (the guide, "What to rely on").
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
  explicit FactoryUsingXml(const FactoryOptions& options = FactoryOptions());
  FactoryUsingXml(const FactoryUsingXml&) = delete;
  FactoryUsingXml& operator=(const FactoryUsingXml&) = delete;
  virtual ~FactoryUsingXml() = default;

  /// Returns the options this factory was made with.
  const FactoryOptions& options() const { return xmlfactoryBuild_.options(); }

  /// Takes `creator` over under its key. Returns false, and deletes it, when
  /// a creator is already registered under that key, or for an empty
  /// pointer or a null key.
  bool addCreator(std::unique_ptr<ElementCreator<Product>> creator);

  /// Takes over `creator`, which reads the attributes alone, under its key,
  /// as `addCreator` does.
  bool addCreator(std::unique_ptr<Creator> creator);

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
  bool declare(const ElementDeclaration<Made>& declaration);

  /// Registers the element that `declaration` declares, its product made by
  /// `make` (as `addCreator(key, make)` takes it) once its attributes are
  /// checked against the declaration. Returns false when a creator is
  /// already registered under its key.
  template <class Made, class Make>
  bool declare(const ElementDeclaration<Made>& declaration, Make make);

  /// Returns the elements this factory creates, declared or not, as a
  /// schema or a reference page is written from them.
  const Vocabulary& vocabulary() const noexcept;

  /// Registers `make` under `key`: a callable that takes a
  /// `const ElementOf<Product>&` (or a `const Element&`) and returns a
  /// `std::unique_ptr` to a `Product`, or to a class derived from it.
  /// Returns false when a creator is already registered under `key`.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make);

  /// Registers `make` under `key`, reading only the attributes named
  /// `attributes`: an element with any other is refused, as
  /// `Element::allowOnly` does.
  template <class Make>
  bool addCreator(std::u16string_view key, Make make,
                  std::initializer_list<std::u16string_view> attributes);

  /// Sets the creator of the elements that no creator is registered for,
  /// when the options say `UnknownElements::kFallback`: a callable that
  /// takes a `const ElementOf<Product>&` and returns the product, or null to
  /// pass over the element and everything in it (null for the root is
  /// "Error in Construction"). An empty one (`nullptr`, an empty
  /// `std::function`) takes the fallback away.
  /// @throws std::logic_error during a build.
  template <class Fallback>
  void setFallback(Fallback fallback);

  /// Builds the tree of the document in the local file `fileName` (a path in
  /// the encoding of the process locale, never a URL) and returns its root.
  /// @throws CreateError when the build fails; every product made by then
  ///   has been deleted. An exception of another type that your own code
  ///   throws during the build passes through unchanged.
  std::unique_ptr<Product> create(const char* fileName);

  /// Builds the tree of the document in the local file `path` (a
  /// `std::string` or a `std::filesystem::path`), as `create(fileName)`
  /// does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  std::unique_ptr<Product> create(const Path& path);

  /// Builds the tree of the document that `source` supplies (a file, a
  /// buffer in memory, standard input...) and returns its root, as
  /// `create(fileName)` does.
  std::unique_ptr<Product> create(const xercesc::InputSource& source);

  /// Builds the tree of the document held in `document`, its bytes in the
  /// encoding it declares, and returns its root. The bytes are read where
  /// they lie, not copied; `name` is the document's system id.
  /// @throws CreateError when the build fails.
  std::unique_ptr<Product> createFromString(std::string_view document,
                                            const char* name = "string");

  /// Builds the tree of the document in the local file `fileName`, as
  /// `create(fileName)` does, and returns it with its products by id.
  /// @throws CreateError when the build fails; std::logic_error when the
  ///   options do not ask for ids.
  Tree<Product> createTree(const char* fileName);

  /// Builds the tree of the document in the local file `path`, as
  /// `createTree(fileName)` does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  Tree<Product> createTree(const Path& path);

  /// Builds the tree of the document that `source` supplies, as
  /// `create(source)` does, and returns it with its products by id.
  Tree<Product> createTree(const xercesc::InputSource& source);

  /// Builds the tree of the document held in `document`, as
  /// `createFromString` does, and returns it with its products by id.
  Tree<Product> createTreeFromString(std::string_view document,
                                     const char* name = "string");

  /// Builds the document that `href` (a relative path, as the document
  /// writes it) names from the folder of the document being read, and
  /// returns its root in a handle, for a hook to call while a document is
  /// read. The document must be a file in the include root
  /// (`setIncludeRoot`), reached without leaving it, or one that the include
  /// source opens (the guide, "Includes").
  /// @throws CreateError of kind `kIncludeRefused`, `kIncludeNotFound`,
  ///   `kIncludeCycle` or `kIncludesTooLarge`, placed where the include is;
  ///   or the failure of the included document's build. std::logic_error
  ///   when no document is being read.
  Included<Product> include(std::u16string_view href);

  /// Asks for the product whose element has the id `id`, as a `T`: once the
  /// whole document and its includes are read, `use` (which may be
  /// move-only) is called with it as `T&`, references in the order they
  /// were asked for. For a hook, or `use` itself, to call during a build
  /// whose options ask for ids (the guide, "Ids and references").
  /// @throws CreateError, at the end of the build, placed where the
  ///   reference was asked for: of kind `kUnknownId` when no element has
  ///   the id, `kWrongType` when its product is no `T`. std::logic_error
  ///   outside a build, and when the options do not ask for ids.
  template <class T, class Use>
  void refer(std::u16string_view id, Use use);

  /// Asks for the product whose element has the id `id`, as `refer` does,
  /// but that element may be missing: then `use` is not called, and the
  /// build goes on with the warning "Unknown id. : id=..." (kind
  /// `kUnknownId`), placed where the reference was asked for. A product of
  /// another type than `T` is still the error `kWrongType`.
  /// @throws std::logic_error as `refer` does.
  template <class T, class Use>
  void referIfPresent(std::u16string_view id, Use use);

  /// Asks for the product whose element has the id `id`, as
  /// `referIfPresent(id, use)` does, and calls `otherwise` (which may be
  /// move-only) instead of `use` when no element has it.
  template <class T, class Use, class Otherwise>
  void referIfPresent(std::u16string_view id, Use use, Otherwise otherwise);

  /// Returns the warnings of the last build started outside any other (of
  /// the one under way, during a build), in document order: at most the
  /// options' `maxWarnings` (the guide, "Warnings").
  const std::vector<CreateError>& warnings() const noexcept;

  /// Returns how many warnings of that build were past `maxWarnings`, and
  /// not kept.
  std::size_t warningsNotKept() const noexcept;

  /// Sets the folder (a path in the encoding of the process locale) that
  /// includes must stay in, resolved and opened now, instead of the folder
  /// of the outermost document (the guide, "Includes").
  /// @throws std::system_error when `root` is no folder.
  void setIncludeRoot(const char* root);

  /// Sets the folder that includes must stay in from a path (a
  /// `std::string` or a `std::filesystem::path`), as
  /// `setIncludeRoot(root)` does.
  template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int> = 0>
  void setIncludeRoot(const Path& root);

  /// Makes `source` open the includes of every later build, instead of the
  /// file system (null goes back to it; the guide, "Include sources").
  /// @throws std::logic_error during a build, which may be reading from the
  ///   source it has.
  void setIncludeSource(std::unique_ptr<IncludeSource> source);

  /// Sets the attributes that give an element its id (named as
  /// `Element::has` takes them), when the options ask for ids: `id` and
  /// `xml:id` by default.
  void setIdAttributes(std::vector<std::u16string> names);

 protected:
  /// Hands `child` to `parent`, which adopts or deletes it.
  virtual void addChild(Product* parent, std::unique_ptr<Product> child) = 0;

  /// Hands `product` a run of the text of its element, references resolved
  /// and CDATA sections included, when the options ask for text (the guide,
  /// "Element text"). Does nothing by default.
  virtual void addText(Product* /*product*/, std::u16string_view /*text*/) {}

  /// Called when the element of `product` ends, its product complete,
  /// before it goes to its parent. An error it throws is placed at the
  /// element (the guide, "The end of an element"). Does nothing by default.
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
  /// way, placed where the parser stands; the build goes on. For a hook.
  /// @throws std::logic_error outside a build.
  void warn(std::string_view message) { xmlfactoryBuild_.warn(message); }

 private:
  friend class detail::TypedFace<FactoryUsingXml, Product>;

  // Runs `create`, which builds with the index it is given kept, and
  // returns its tree with it.
  template <class Create>
  Tree<Product> xmlfactoryTree_(const Create& create);

  // Registers `creator`, and its element in the vocabulary, as `declared`
  // declares it or as an open one.
  template <class Made>
  bool xmlfactoryRegister_(std::unique_ptr<Made> creator,
                           const ElementDescription* declared);

  // The private members, named so that they hide no name that a derived
  // factory uses.
  detail::TypedFace<FactoryUsingXml, Product> xmlfactoryFace_;
  detail::BuildHandle xmlfactoryBuild_;
};

}  // namespace xmlfactory

// After the class: the definitions of its calls, and what they use.
#include <xmlfactory/detail/factory_members.h>

#endif  // XMLFACTORY_FACTORY_USING_XML_H_
