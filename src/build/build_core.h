#ifndef XMLFACTORY_BUILD_BUILD_CORE_H_
#define XMLFACTORY_BUILD_BUILD_CORE_H_

#include <xmlfactory/src/build/build_frame.h>
#include <xmlfactory/src/build/creator_registry.h>
#include <xmlfactory/src/build/frame_chain.h>
#include <xmlfactory/src/build/parser_pool.h>
#include <xmlfactory/src/input/include_resolver.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/build_handle.h>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/descriptor_input.h>
#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/product_face.h>
#include <xmlfactory/detail/stop_reason.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/detail/warning_list.h>
#include <xmlfactory/element.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// The builds of an XML-driven factory, whatever the type of its products:
// it turns the parser's events into products, and runs each build in a
// frame of its own (`BuildFrame`), made and restored by `run`. A build that
// a creator starts (an include, or a plain `create`) interrupts the one
// under way, which resumes as it was. The factory's face supplies the
// products and the hooks (`addChild`, `addText`, `finish`, `comment`,
// `processingInstruction`), and the build holds the products erased. Its
// members are defined by concern in the build_*.cpp files beside it.
class BuildCore final : public Builder, public FrameChain {
 public:
  using Index = ProductIndex;
  // How a build parses its document, with the reader and memory it is
  // given.
  using Parse =
      FunctionRef<void(xercesc::SAX2XMLReader&, xercesc::MemoryManager&)>;

  // Builds for the factory whose face is `face`, with `options`.
  // @throws std::invalid_argument for a default namespace without namespace
  //   keys, which would never be used.
  BuildCore(ProductFace& face, const FactoryOptions& options)
      : owner(face),
        defaultNamespace(options.defaultNamespace),
        settings(options.withDefaultNamespace(defaultNamespace)),
        seesText(settings.text != TextRuns::kNone),
        parsers(*this, settings),
        creators(options.keys) {
    if (!defaultNamespace.empty() && settings.keys != ElementKey::kNamespace) {
      throw std::invalid_argument(
          "defaultNamespace: keys are not namespaces (FactoryOptions::keys)");
    }
  }
  BuildCore(const BuildCore&) = delete;
  BuildCore& operator=(const BuildCore&) = delete;

  // Runs the build of a document of its own (not an include): `parse`
  // parses it with the reader and memory it is given. Its ids, when the
  // options ask for them, are its own: its references are resolved when it
  // ends, and its index handed to `keep` when given. Returns the root, or
  // throws with every product of this build deleted: a CreateError, or the
  // exception that code outside the library threw.
  OwnedProduct build(Parse parse, DocumentIdentity document,
                     IdMap* keep = nullptr);

  // Builds the document that the innermost build includes as `href`, and
  // returns its root in a handle whose fate decides the document's ids.
  IncludedRoot include(std::u16string_view href) override;

  // Builds the local file `fileName`, opened here once and parsed from the
  // open file; a file that cannot be opened as one is left to the parser,
  // which says why in its own words. Its ids go to `keep`, when given, as
  // `build` hands them.
  OwnedProduct createFile(const char* fileName, IdMap* keep);

  // Builds the document that `input` supplies, as `createFile` does.
  OwnedProduct createSource(const xercesc::InputSource& input, IdMap* keep);

  // Builds the document held in `text`, read where it lies, as
  // `createFile` does.
  OwnedProduct createString(std::string_view text, const char* name,
                            IdMap* keep);

  using BuiltTree = detail::BuiltTree;

  // Runs `make`, which builds with the index it is given kept, and returns
  // the tree.
  // @throws std::logic_error when the options do not ask for ids.
  BuiltTree createTree(FunctionRef<OwnedProduct(IdMap*)> make);

  // Keeps an error or warning that the parser reports and goes on from:
  // should the parse end early, it says why.
  void noteReport(const xercesc::SAXParseException& report);

  // Ends the parse at `error`, which makes the document not well-formed.
  [[noreturn]] void stopAt(const xercesc::SAXParseException& error);

  // Keeps where the parser stands, which places the callbacks' errors.
  void setLocator(const xercesc::Locator* locator);

  // Notes that the parser reached the end of the document, which must be
  // the end of its input: the parser takes a NUL for that end, and leaves
  // what follows unread.
  // @throws CreateError when it stopped before the end of its input.
  void endDocument();

  // Creates the product of an element and pushes it onto the stack.
  void startElement(const XMLCh* uri, const XMLCh* localname,
                    const XMLCh* qname, const xercesc::Attributes& attrs);

  // Whether an element declared by `rule` (null for one that is not)
  // refuses a child whose key is `key`; the error is kept as the options
  // say. A key that no creator has is left to the policy for unknown
  // elements.
  bool refusesChild(const ContentRule* rule, const XMLCh* key);

  // Whether the text `chars` is refused in the innermost element, which a
  // declaration lets hold no text but whitespace: its first such run is an
  // error, kept as the options say, and the text of every run is dropped.
  bool refusesText(const XMLCh* chars, std::size_t length);

  // Hands the finished product of an element to its parent's product.
  void endElement();

  // Ends the run of text at a comment, and hands the comment to the
  // innermost product's hook (null outside the root, or in an element
  // passed over).
  void comment(const XMLCh* chars, std::size_t length);

  // Ends the run of text at a processing instruction, and hands it to its
  // hook, as `comment` does.
  void processingInstruction(const XMLCh* target, const XMLCh* data);

  // Notes that the reader read a DOCTYPE, and refuses one that names an
  // external DTD, unless the options say to go on without it: what it
  // declares would be missing, since the reader never reads it.
  void startDTD(const XMLCh* systemId);

  // Declares the internal entity `name` with the text `value`, when the
  // options let internal general entities through; refuses it otherwise.
  void declareEntity(const XMLCh* name, const XMLCh* value);

  // Charges the default `value` of an attribute, which the reader expanded
  // as it read the declaration.
  void declareAttribute(const XMLCh* value);

  // Refuses the declaration of the entity `name`, general or parameter.
  [[noreturn]] void refuseEntity(const XMLCh* name);

  // Reckons what the entities declared may produce, once all are known.
  void endDTD();

  // Holds what the parser builds from here to the next start tag (the
  // values of its attributes, expanded unseen) to what entities may
  // produce: the parse's memory refuses a block past it.
  void limitGrowth();

  // Charges the expansion of the entity `name` in content.
  void startEntity(const XMLCh* name);

  // Ends the expansion that `startEntity` charged.
  void endEntity() { current->entities.leave(); }

  // Gathers text for the innermost product, as the options say: nothing
  // when text is not asked for, nothing without a product to take it.
  // (The parser reports no text outside the root.)
  void characters(const XMLCh* chars, std::size_t length);

  // Ends the run of text at a piece of markup, handing it to the innermost
  // product; its errors are placed where the run ends, and kept as the
  // options say.
  void flushText() {
    if (settings.text != TextRuns::kNone) flushRun();
  }

  // `flushText` when text is asked for: kept apart, so that the test
  // above is all that a build without text runs at each tag.
  void flushRun();

  // Keeps a reference of the innermost build to `id`, to be resolved as
  // `wanted` says when the build that owns the index ends: placed where the
  // parser stands, or, from a reference's `use`, where that reference is.
  // @throws std::logic_error outside a build, or when ids are off.
  void refer(std::u16string_view id, Wanted wanted) override;

  // Keeps the warning `message` of the innermost build, placed at `line`
  // and `column` of its document, or, for 0, where the parser stands (from
  // a reference's `use`, where that reference is).
  // @throws std::logic_error outside a build.
  void warn(std::string_view message, std::uint64_t line,
            std::uint64_t column) override;

  // Keeps `warning`, placed in the document of the innermost build (at a
  // reference, while references are resolved), with the builds that lead
  // there, as an error that leaves them would name them.
  void keepWarning(CreateError warning);

  // Where a reference asked for now belongs among the warnings.
  std::size_t anchorHere() const noexcept;

  // The warnings of the outermost build under way, or of the last one.
  const WarningList& warningList() const noexcept { return warnings; }

  // Where the warnings of a build about to start will begin: a build
  // outside any other starts the list anew.
  WarningList::Mark warningMark() const noexcept {
    return building() ? warnings.mark() : WarningList::Mark{};
  }

  // The include root of an outermost document: the set root, or null (for
  // a file, its folder is found at its first include).
  std::shared_ptr<const RootFolder> rootFor() const {
    return resolver.rootFor();
  }

  // The budget to which what the document being built reads grants
  // includes: that of the outermost build, and none for a build within it.
  ByteBudget* grantingBudget() { return level == 1 ? &budget : nullptr; }

  // Sets the folder that includes must stay in.
  void setIncludeRoot(const char* root) { resolver.setRoot(root); }

  // Sets where includes come from, or the file system for null.
  void setIncludeSource(std::unique_ptr<IncludeSource> from) {
    source = std::move(from);
  }

  // Checks the children and the text of declared elements from now on.
  void checkContent() noexcept {
    checksContent = true;
    seesText = true;
  }

  // The names of the attributes that give an element its id.
  std::vector<std::u16string> idNames{u"id", u"xml:id"};

  // The options the factory was made with.
  const FactoryOptions& options() const { return settings; }

  // "Out of memory", made in advance, so that throwing it needs no memory.
  const CreateError outOfMemory{"Out of memory",
                                CreateError::Kind::kOutOfMemory};

 private:
  // Runs one build in a frame of its own, made here and restored on every
  // way out; see `build` and `include`.
  OwnedProduct run(Parse parse, DocumentIdentity document, Index* ids,
                   std::size_t scope, bool resolveAtEnd);

  // Runs `create`, which makes the document's name and builds it: running
  // out of memory anywhere in it is a CreateError.
  template <class Create>
  OwnedProduct memoryGuarded(const Create& create) {
    try {
      return create();
    } catch (const std::bad_alloc&) {
      throw outOfMemory;
    }
  }

  // Keeps, as the failure of the innermost build, that a value the parser
  // built (an attribute's, where entities expand unseen) outgrew what
  // entities may produce.
  void refuseBlock(const ParseMemory& memory) noexcept;

  // The length of the values of `attributes`, in UTF-16 code units.
  static std::uint64_t textOf(const xercesc::Attributes& attributes);

  // Counts one more element read by the outermost build under way.
  // @throws CreateError when that makes more than the options allow.
  void countElement() {
    if (++elements > settings.maxElements) {
      throw CreateError(
          (Message("Too many elements. : limit=") << settings.maxElements)
              .str(),
          CreateError::Kind::kTooManyElements);
    }
  }

  // Indexes `product`, made of an element with `attributes` at `place`,
  // under each id it has; an element that gives the same id twice (as `id`
  // and `xml:id`) is indexed once.
  // @throws CreateError when another element has one of them.
  void index(const xercesc::Attributes& attributes, const XMLCh* uri,
             void* product, const Place& place);

  // Keeps the warning that the unknown element `element`, whose key is
  // `key`, was passed over.
  void warnSkipped(const XMLCh* key, const Element& element);

  // Runs the build of the document that the innermost build includes as
  // `href`, opened by the include source, or else beneath the include root;
  // its ids join the including build's index in a scope of their own,
  // which `fate` decides.
  OwnedProduct includeRoot(std::u16string_view href,
                           const std::shared_ptr<IncludeFate>& fate);

  // Runs the build of the document that the include source opens as
  // `href`; a document already being read is a cycle.
  OwnedProduct includeFromSource(std::u16string_view href,
                                 const std::shared_ptr<IncludeFate>& fate);

  // Runs the build of an included document with `parse`, its ids in a scope
  // of the including build's index, which `fate` decides, taken back when
  // the build fails.
  OwnedProduct runIncluded(Parse parse, DocumentIdentity document,
                           const std::shared_ptr<IncludeFate>& fate);

  // Makes the product of `element`, whose key is `key`, with the creator
  // of its key, or as the policy for unknown elements says: null passes
  // over the element.
  // @throws CreateError "Key not found. : key=..." with a hint, for an
  //   element that nothing makes; "Error in Construction" for a creator or
  //   a fallback of the root that makes nothing.
  OwnedProduct makeProduct(const XMLCh* key, const Element& element);

  ProductFace& owner;
  // The factory's own copy of the options' default namespace.
  const std::u16string defaultNamespace;
  const FactoryOptions settings;
  // Whether any element is declared, and its children and text checked.
  bool checksContent = false;
  // Whether text is gathered or checked: one test for each run of a build
  // that does neither.
  bool seesText;
  // The elements read by the outermost build under way, and its includes.
  std::size_t elements = 0;
  // The units that entities produced in the outermost build under way.
  std::uint64_t entityUnits = 0;
  // The bytes that the includes of the outermost build may still read.
  ByteBudget budget;
  IncludeResolver resolver;
  std::unique_ptr<IncludeSource> source;
  // One reader for each level of nesting that a build has reached.
  ParserPool parsers;
  // The warnings of the outermost build under way, or of the last one.
  WarningList warnings;

 public:
  // The factory's creators, by key: the last member, so that they go first,
  // while the options and the rest of the build that their destructors may
  // read through the factory are still there.
  CreatorRegistry creators;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/build_elements.cpp>
#include <xmlfactory/src/build/build_entities.cpp>
#include <xmlfactory/src/build/build_includes.cpp>
#include <xmlfactory/src/build/build_references.cpp>
#include <xmlfactory/src/build/build_relay.cpp>
#include <xmlfactory/src/build/build_run.cpp>
#include <xmlfactory/src/build/build_text.cpp>
#endif

#endif  // XMLFACTORY_BUILD_BUILD_CORE_H_
