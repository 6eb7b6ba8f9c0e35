#ifndef XMLFACTORY_DETAIL_BUILD_STATE_H_
#define XMLFACTORY_DETAIL_BUILD_STATE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/build_frame.h>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/error_order.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/hint.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/include_resolver.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/parser_pool.h>
#include <xmlfactory/detail/product_face.h>
#include <xmlfactory/detail/reader.h>
#include <xmlfactory/detail/references.h>
#include <xmlfactory/detail/relay.h>
#include <xmlfactory/detail/source_input.h>
#include <xmlfactory/detail/stop_reason.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/detail/warning_list.h>
#include <xmlfactory/element.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {
namespace detail {

// The builds of an XML-driven factory, whatever the type of its products:
// it turns the parser's events into products, and runs each build in a
// frame of its own (`BuildFrame`), made and restored by `run`. A build that
// a creator starts (an include, or a plain `create`) interrupts the one
// under way, which resumes as it was. The factory's face supplies the
// products and the hooks (`addChild`, `addText`, `finish`, `comment`,
// `processingInstruction`), and the build holds the products erased.
class BuildCore final : public Builder {
 public:
  using Frame = BuildFrame;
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
        parsers(*this, settings) {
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
                     IdMap* keep = nullptr) {
    Index ids;
    if (level == 0) {
      warnings.restart(settings.maxWarnings);
      elements = 0;
      entityUnits = 0;
      budget.reset(settings.maxIncludeBytes);
      // A file grants what it reads as it is read (see grantingBudget); a
      // string, all of its text.
      if (!document.file) budget.grant(document.bytes);
    }
    OwnedProduct root =
        run(parse, std::move(document), &ids, 0, /*resolveAtEnd=*/true);
    if (keep != nullptr) *keep = ids.take();
    return root;
  }

  // Builds the document that the innermost build includes as `href`, and
  // returns its root in a handle whose fate decides the document's ids.
  IncludedRoot include(std::u16string_view href) override {
    std::shared_ptr<IncludeFate> fate;
    if (settings.ids == Ids::kIndex) fate = std::make_shared<IncludeFate>();
    OwnedProduct root = includeRoot(href, fate);
    return IncludedRoot{std::move(root), std::move(fate)};
  }

  // Builds the local file `fileName`, opened here once and parsed from the
  // open file; a file that cannot be opened as one is left to the parser,
  // which says why in its own words. Its ids go to `keep`, when given, as
  // `build` hands them.
  OwnedProduct createFile(const char* fileName, IdMap* keep) {
    return memoryGuarded([&] {
      OpenResult opened = openDocument(fileName);
      if (opened.status != OpenStatus::kOpened) {
        DocumentIdentity document;
        document.name = fileName;
        document.root = rootFor();
        return build(
            [fileName](xercesc::SAX2XMLReader& reader,
                       xercesc::MemoryManager& memory) {
              XMLCh* path = xercesc::XMLString::transcode(fileName, &memory);
              xercesc::ArrayJanitor<XMLCh> release(path, &memory);
              const xercesc::LocalFileInputSource file(path, &memory);
              reader.parse(file);
            },
            std::move(document), keep);
      }
      const OpenedFile& file = opened.file;
      const int descriptor = file.descriptor.get();
      DocumentIdentity document = identityOf(file, fileName, rootFor());
      document.descriptor = descriptor;
      return build(
          [descriptor, fileName, this](xercesc::SAX2XMLReader& reader,
                                       xercesc::MemoryManager& memory) {
            parseDescriptor(reader, memory, descriptor, fileName, nullptr,
                            grantingBudget());
          },
          std::move(document), keep);
    });
  }

  // Builds the document that `input` supplies, as `createFile` does.
  OwnedProduct createSource(const xercesc::InputSource& input, IdMap* keep) {
    return memoryGuarded([&] {
      DocumentIdentity document;
      const XMLCh* id = input.getSystemId();
      if (id != nullptr) document.name = toUtf8(id);
      document.root = rootFor();
      return build([&input](xercesc::SAX2XMLReader& reader,
                            xercesc::MemoryManager&) { reader.parse(input); },
                   std::move(document), keep);
    });
  }

  // Builds the document held in `text`, read where it lies, as
  // `createFile` does.
  OwnedProduct createString(std::string_view text, const char* name,
                            IdMap* keep) {
    return memoryGuarded([&] {
      DocumentIdentity document;
      document.name = name;
      document.bytes = text.size();
      document.root = rootFor();
      return build(
          [text, name](xercesc::SAX2XMLReader& reader,
                       xercesc::MemoryManager& memory) {
            xercesc::MemBufInputSource buffer(
                reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                name, false, &memory);
            buffer.setCopyBufToStream(false);
            reader.parse(buffer);
          },
          std::move(document), keep);
    });
  }

  // A build's tree: its root, its products by id, and its warnings.
  struct BuiltTree {
    OwnedProduct root;
    IdMap ids;
    std::vector<CreateError> warnings;
    std::size_t warningsNotKept = 0;
  };

  // Runs `make`, which builds with the index it is given kept, and returns
  // the tree.
  // @throws std::logic_error when the options do not ask for ids.
  BuiltTree createTree(FunctionRef<OwnedProduct(IdMap*)> make) {
    if (settings.ids != Ids::kIndex) {
      throw std::logic_error("createTree: ids are off (FactoryOptions::ids)");
    }
    BuiltTree tree;
    const WarningList::Mark mark = warningMark();
    tree.root = make(&tree.ids);
    try {
      tree.warnings = warnings.keptSince(mark);
    } catch (const std::bad_alloc&) {
      throw outOfMemory;
    }
    tree.warningsNotKept = warnings.notKept() - mark.notKept;
    return tree;
  }

  // Runs `callback`, which may throw an error of content; when the options
  // collect errors and the policy keeps it, it is kept and false returned.
  template <class Callback>
  bool attempt(const Callback& callback) {
    Frame& frame = *current;
    return frame.errors.attempt(frame.locator, frame.document.name, callback);
  }

  // Runs `callback`, which may run code outside the library. Whatever it
  // throws is kept in the frame, and the parse is stopped: the parser
  // unwinds before the build rethrows it.
  template <class Callback>
  void guarded(const Callback& callback) {
    try {
      callback();
      return;
    } catch (const ParseStopped&) {
      throw;  // the cause is kept already
    } catch (...) {
      current->stop.keepCurrent(current->locator, current->document.name);
    }
    throw ParseStopped();
  }

  // Keeps an error or warning that the parser reports and goes on from:
  // should the parse end early, it says why.
  void noteReport(const xercesc::SAXParseException& report) {
    current->stop.keepReport(report, current->document.name);
  }

  // Ends the parse at `error`, which makes the document not well-formed.
  [[noreturn]] void stopAt(const xercesc::SAXParseException& error) {
    noteReport(error);
    throw ParseStopped();
  }

  // Keeps where the parser stands, which places the callbacks' errors.
  void setLocator(const xercesc::Locator* locator) {
    current->locator = locator;
    current->readers = dynamic_cast<const xercesc::ReaderMgr*>(locator);
    if (settings.entities == Entities::kExpand) {
      parsers.at(level - 1).memory.watch(locator);
    }
  }

  // Notes that the parser reached the end of the document, which must be
  // the end of its input: the parser takes a NUL for that end, and leaves
  // what follows unread.
  // @throws CreateError when it stopped before the end of its input.
  void endDocument() {
    Frame& frame = *current;
    if (!inputRead(frame.locator)) {
      throw CreateError("Document not read to its end. : character=U+0000",
                        CreateError::Kind::kParseError);
    }
    frame.ended = true;
  }

  // Creates the product of an element and pushes it onto the stack.
  void startElement(const XMLCh* uri, const XMLCh* localname,
                    const XMLCh* qname, const xercesc::Attributes& attrs) {
    Frame& frame = *current;
    if (frame.stack.size() + frame.skipping >= settings.maxDepth) {
      throw CreateError(
          (Message("Nesting too deep. : limit=") << settings.maxDepth).str(),
          CreateError::Kind::kNestingTooDeep);
    }
    countElement();
    // Charged before anything is passed over: the reader built them all.
    if (frame.entities.active()) {
      frame.entities.chargeAttributes(textOf(attrs));
      limitGrowth();
    }
    if (frame.skipping > 0) {
      ++frame.skipping;
      return;
    }
    flushText();
    const XMLCh* key = qname;
    if (settings.keys == ElementKey::kNamespace) {
      if (*uri == 0 && !defaultNamespace.empty()) {
        uri = defaultNamespace.c_str();
      }
      frame.key.clear();
      if (*uri != 0) frame.key.append(1, u'{').append(uri).append(1, u'}');
      frame.key.append(localname);
      key = frame.key.c_str();
    }
    if (checksContent && !frame.starts.empty() &&
        refusesChild(frame.starts.back().rule, key)) {
      frame.skipping = 1;  // passed over, with everything in it
      return;
    }
    const Element element = ElementAccess::make(
        attrs, qname, uri, localname, frame.stack.size() + 1, frame.locator,
        frame.document.name, frame.stack.top(), owner.productType);
    OwnedProduct product;
    Index::Mark mark;
    if (frame.ids != nullptr) mark = frame.ids->mark();
    const ContentRule* rule = nullptr;
    const bool made = attempt([&] {
      product = owner.make(key, element, *this);
      // A declared creator sets the rule last, once it has made a product,
      // and it is taken at once, before anything else can fail: a build
      // that the creator started took the rules of its own elements, so
      // none is left for the next element.
      rule = std::exchange(this->declared, nullptr);
      if (product && frame.ids != nullptr) {
        index(attrs, uri, product.get(), element.place());
      }
    });
    if (!made || !product) {
      // The ids of a product that is not made go with it.
      if (frame.ids != nullptr) frame.ids->rollback(mark);
      frame.skipping = 1;  // passed over, with everything in it
      // Under kSkip, a product made null is an unknown element skipped.
      if (made && settings.warnSkipped &&
          settings.unknown == UnknownElements::kSkip) {
        warnSkipped(key, element);
      }
      return;
    }
    Frame::Start start{0, 0, mark, rule};
    if (frame.readers != nullptr) {
      // Line and column in one call, not one each.
      xercesc::ReaderMgr::LastExtEntityInfo at;
      frame.readers->getLastExtEntityInfo(at);
      start.line = at.lineNumber;
      start.column = at.colNumber;
    } else {
      start.line = element.line();
      start.column = element.column();
    }
    frame.starts.push_back(start);
    frame.stack.push(std::move(product));
  }

  // Whether an element declared by `rule` (null for one that is not)
  // refuses a child whose key is `key`; the error is kept as the options
  // say. A key that no creator has is left to the policy for unknown
  // elements.
  bool refusesChild(const ContentRule* rule, const XMLCh* key) {
    if (rule == nullptr || rule->accepts(key) || !owner.knows(key)) {
      return false;
    }
    attempt([&] {
      CreateError error = (Message("Child not allowed. : element=")
                           << oneLine(rule->key()) << " child=" << oneLine(key))
                              .error(CreateError::Kind::kChildNotAllowed);
      ErrorPlace::setHint(error, hintFor(key, rule->keys()));
      throw error;
    });
    return true;
  }

  // Whether the text `chars` is refused in the innermost element, which a
  // declaration lets hold no text but whitespace: its first such run is an
  // error, kept as the options say, and the text of every run is dropped.
  bool refusesText(const XMLCh* chars, std::size_t length) {
    Frame& frame = *current;
    if (frame.skipping > 0 || frame.starts.empty()) return false;
    Frame::Start& start = frame.starts.back();
    if (start.rule == nullptr || start.rule->text()) return false;
    bool blank = true;
    for (std::size_t i = 0; i < length && blank; ++i) {
      blank = isXmlSpace(chars[i]);
    }
    if (blank) return false;
    if (!start.textRefused) {
      start.textRefused = true;
      attempt([&] {
        throw(Message("Text not allowed. : element=")
              << oneLine(start.rule->key()))
            .error(CreateError::Kind::kTextNotAllowed);
      });
    }
    return true;
  }

  // Hands the finished product of an element to its parent's product.
  void endElement() {
    Frame& frame = *current;
    if (frame.skipping > 0) {
      --frame.skipping;
      return;
    }
    flushText();
    const Frame::Start start = frame.starts.back();
    frame.starts.pop_back();
    // The product is complete: its errors are placed where it starts.
    const bool finished = attempt([&] {
      try {
        owner.finish(frame.stack.top());
      } catch (CreateError& error) {
        if (error.line() == 0) {
          ErrorPlace::set(error, frame.document.name, start.line, start.column);
        }
        throw;
      }
    });
    if (!finished) {
      // Passed over, as an element whose creator fails: its product goes,
      // with the ids and references made within it.
      if (frame.ids != nullptr) frame.ids->rollback(start.ids);
      if (frame.stack.size() >= 2) frame.stack.pop();
      return;
    }
    if (frame.stack.size() < 2) return;
    OwnedProduct child = frame.stack.pop();
    const bool taken =
        attempt([&] { owner.addChild(frame.stack.top(), std::move(child)); });
    // A child its parent refused is gone, and so are its ids.
    if (!taken && frame.ids != nullptr) frame.ids->rollback(start.ids);
  }

  // Ends the run of text at a comment, and hands the comment to the
  // innermost product's hook (null outside the root, or in an element
  // passed over).
  void comment(const XMLCh* chars, std::size_t length) {
    flushText();
    owner.comment(innermost(), std::u16string_view(chars, length));
  }

  // Ends the run of text at a processing instruction, and hands it to its
  // hook, as `comment` does.
  void processingInstruction(const XMLCh* target, const XMLCh* data) {
    flushText();
    owner.processingInstruction(innermost(), viewOf(target), viewOf(data));
  }

  // The product of the innermost element open, or null outside the root
  // (the root, once ended, stays on the stack) and in an element passed
  // over.
  void* innermost() const {
    const Frame& frame = *current;
    if (frame.skipping > 0 || frame.starts.empty()) return nullptr;
    return frame.stack.top();
  }

  // Notes that the reader read a DOCTYPE, and refuses one that names an
  // external DTD, unless the options say to go on without it: what it
  // declares would be missing, since the reader never reads it.
  void startDTD(const XMLCh* systemId) {
    parsers.at(level - 1).readDtd = true;
    if (systemId == nullptr || settings.externalDtd == ExternalDtd::kIgnore) {
      return;
    }
    throw(Message("External DTD not allowed. : systemId=") << oneLine(systemId))
        .error(CreateError::Kind::kExternalDtd);
  }

  // Declares the internal entity `name` with the text `value`, when the
  // options let internal general entities through; refuses it otherwise.
  void declareEntity(const XMLCh* name, const XMLCh* value) {
    // A parameter entity's name starts with '%'.
    if (settings.entities != Entities::kExpand || *name == u'%') {
      refuseEntity(name);
    }
    Frame& frame = *current;
    // No value that the parser builds may outgrow what entities may
    // produce, once there are entities: an attribute's is built whole.
    if (!frame.entities.active()) {
      parsers.at(level - 1).memory.limitBlocks(
          ParserPool::blockLimit(settings.maxEntityBytes));
    }
    frame.entities.declare(viewOf(name), viewOf(value), frame.place());
  }

  // Charges the default `value` of an attribute, which the reader expanded
  // as it read the declaration.
  void declareAttribute(const XMLCh* value) {
    if (value != nullptr && current->entities.active()) {
      current->entities.chargeAttributes(viewOf(value).size());
    }
  }

  // Refuses the declaration of the entity `name`, general or parameter.
  [[noreturn]] void refuseEntity(const XMLCh* name) {
    throw(Message("Entity declaration not allowed. : name=") << oneLine(name))
        .error(CreateError::Kind::kEntityDeclaration);
  }

  // Reckons what the entities declared may produce, once all are known.
  void endDTD() {
    if (current->entities.active()) {
      current->entities.endDeclarations();
      limitGrowth();
    }
  }

  // Holds what the parser builds from here to the next start tag (the
  // values of its attributes, expanded unseen) to what entities may
  // produce: the parse's memory refuses a block past it.
  void limitGrowth() {
    parsers.at(level - 1).memory.limitGrowth(ParserPool::growthLimit(
        settings.maxEntityBytes, current->document.bytes,
        current->entities.deepest()));
  }

  // Charges the expansion of the entity `name` in content.
  void startEntity(const XMLCh* name) {
    if (settings.entities == Entities::kExpand) {
      current->entities.enter(viewOf(name));
    }
  }

  // Ends the expansion that `startEntity` charged.
  void endEntity() { current->entities.leave(); }

  // Gathers text for the innermost product, as the options say: nothing
  // when text is not asked for, nothing without a product to take it.
  // (The parser reports no text outside the root.)
  void characters(const XMLCh* chars, std::size_t length) {
    if (!seesText) return;
    if (checksContent && refusesText(chars, length)) return;
    if (settings.text == TextRuns::kNone) return;
    Frame& frame = *current;
    if (frame.stack.empty() || frame.skipping > 0) return;
    frame.text.gather(chars, length, settings.text, settings.maxTextRun,
                      *frame.locator);
  }

  // Ends the run of text at a piece of markup, handing it to the innermost
  // product; its errors are placed where the run ends, and kept as the
  // options say.
  void flushText() {
    if (settings.text != TextRuns::kNone) flushRun();
  }

  // `flushText` when text is asked for: kept apart, so that the test
  // above is all that a build without text runs at each tag.
  void flushRun() {
    Frame& frame = *current;
    if (frame.skipping > 0) return;
    attempt([&] {
      try {
        frame.text.flush(settings.text, settings.maxTextRun,
                         [&](std::basic_string_view<XMLCh> text) {
                           owner.addText(frame.stack.top(), text);
                         });
      } catch (CreateError& error) {
        if (error.line() == 0 && frame.text.endLine() != 0) {
          ErrorPlace::set(error, frame.document.name, frame.text.endLine(),
                          frame.text.endColumn());
        }
        throw;
      }
    });
  }

  // Keeps a reference of the innermost build to `id`, to be resolved as
  // `wanted` says when the build that owns the index ends: placed where the
  // parser stands, or, from a reference's `use`, where that reference is.
  // @throws std::logic_error outside a build, or when ids are off.
  void refer(std::u16string_view id, Wanted wanted) override {
    Frame& frame = *current;
    if (settings.ids != Ids::kIndex) {
      throw std::logic_error("refer: ids are off (FactoryOptions::ids)");
    }
    if (frame.locator == nullptr && frame.resolving == nullptr) {
      throw std::logic_error("refer: no build under way");
    }
    Index::Reference reference;
    reference.id = id;
    reference.place = frame.place();
    reference.accepts = wanted.accepts;
    reference.use = std::move(wanted.use);
    reference.otherwise = std::move(wanted.otherwise);
    reference.optional = wanted.optional;
    reference.scope = frame.scope;
    reference.anchor = anchorHere();
    if (frame.resolving != nullptr) {
      reference.includedFrom = frame.resolving->includedFrom;
    } else {
      for (Frame* outer = frame.outer;
           outer != &idle && outer->ids == frame.ids; outer = outer->outer) {
        reference.includedFrom.insert(reference.includedFrom.begin(),
                                      outer->place());
      }
    }
    frame.ids->refer(std::move(reference));
  }

  // Keeps the warning `message` of the innermost build, placed at `line`
  // and `column` of its document, or, for 0, where the parser stands (from
  // a reference's `use`, where that reference is).
  // @throws std::logic_error outside a build.
  void warn(std::string_view message, std::uint64_t line,
            std::uint64_t column) override {
    const Frame& frame = *current;
    if (frame.locator == nullptr && frame.resolving == nullptr) {
      throw std::logic_error("warn: no build under way");
    }
    CreateError warning{std::string(message)};
    if (line == 0) {
      const Place place = frame.place();
      ErrorPlace::set(warning, place.document, place.line, place.column);
    } else {
      ErrorPlace::set(warning, frame.document.name, line, column);
    }
    keepWarning(std::move(warning));
  }

  // Keeps `warning`, placed in the document of the innermost build (at a
  // reference, while references are resolved), with the builds that lead
  // there, as an error that leaves them would name them.
  void keepWarning(CreateError warning) {
    const Frame& frame = *current;
    if (frame.resolving != nullptr) {
      const std::vector<Place>& chain = frame.resolving->includedFrom;
      for (auto outer = chain.rbegin(); outer != chain.rend(); ++outer) {
        ErrorPlace::includedFrom(warning, *outer);
      }
    }
    for (const Frame* inner = &frame; inner->outer != &idle;
         inner = inner->outer) {
      const Frame& outer = *inner->outer;
      ErrorPlace::includedFrom(warning, outer.place());
      if (outer.resolving == nullptr) continue;
      const std::vector<Place>& chain = outer.resolving->includedFrom;
      for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        ErrorPlace::includedFrom(warning, *at);
      }
    }
    const Frame* resolving = nullptr;
    for (const Frame* at = &frame; at != &idle; at = at->outer) {
      if (at->resolving != nullptr) resolving = at;
    }
    warnings.add(std::move(warning),
                 resolving ? resolving->resolving->anchor : SIZE_MAX);
  }

  // Where a reference asked for now belongs among the warnings.
  std::size_t anchorHere() const noexcept {
    const Frame* resolving = nullptr;
    for (const Frame* at = current; at != &idle; at = at->outer) {
      if (at->resolving != nullptr) resolving = at;
    }
    return resolving ? resolving->resolving->anchor : warnings.here();
  }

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

  // Whether a build is under way.
  bool building() const { return level > 0; }

  // The options the factory was made with.
  const FactoryOptions& options() const { return settings; }

  // "Out of memory", made in advance, so that throwing it needs no memory.
  const CreateError outOfMemory{"Out of memory",
                                CreateError::Kind::kOutOfMemory};

 private:
  // Runs one build in a frame of its own, made here and restored on every
  // way out; see `build` and `include`.
  OwnedProduct run(Parse parse, DocumentIdentity document, Index* ids,
                   std::size_t scope, bool resolveAtEnd) {
    // Before Initialize, and after Terminate, the parser has no memory.
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) {
      parsers.abandon();
      throw CreateError("Parser library not initialized.",
                        CreateError::Kind::kParserNotStarted);
    }
    if (level >= settings.maxBuilds) {
      throw CreateError(
          (Message("Nesting too deep. : builds=") << settings.maxBuilds).str(),
          CreateError::Kind::kNestingTooDeep);
    }
    // The frame outlives the reader's parse, and its products are deleted,
    // innermost first, when it goes out of scope.
    Frame inner;
    inner.document = std::move(document);
    inner.outer = current;
    inner.errors = ErrorList(settings.maxErrors);
    inner.stop.setDocument(inner.document.name);
    inner.ids = settings.ids == Ids::kIndex ? ids : nullptr;
    if (settings.entities == Entities::kExpand) {
      inner.entities.start(settings, inner.document.bytes, entityUnits);
    }
    inner.scope = scope;
    struct Restore {
      BuildCore& state;
      Frame* outer;
      bool succeeded = false;
      ~Restore() {
        // The next build at this level makes a new reader, unless this one
        // is left as a parse that succeeded leaves it.
        state.parsers.release(state.level - 1, succeeded);
        state.current = outer;
        --state.level;
      }
    } restore{*this, current};
    current = &inner;
    ++level;
    bool parsed = false;
    const ParseMemory* memory = nullptr;
    try {
      auto& parser = parsers.at(level - 1);
      memory = &parser.memory;
      parse(*parser.reader, parser.memory);
      parsed = true;
    } catch (...) {
      inner.stop.keepParserFailure();
      if (memory != nullptr && memory->refusedBlock()) refuseBlock(*memory);
    }
    // The parser's locator is gone with the parse.
    inner.locator = nullptr;
    inner.readers = nullptr;
    const bool read = parsed && inner.ended;
    // What the parser reported and went on from did not end the parse.
    if (read) inner.stop.forgetReport();
    bool succeeded = read && inner.stack.size() == 1 && inner.errors.empty();
    if (read && resolveAtEnd && inner.ids != nullptr) {
      const auto warn = [this](CreateError warning) {
        keepWarning(std::move(warning));
      };
      if (succeeded) {
        succeeded = resolveReferences(inner, warn);
      } else {
        // Read to its end with errors of content alone: the references'
        // errors are listed with them.
        checkReferences(inner, warn);
      }
    }
    if (level == 1) warnings.order();
    if (succeeded) {
      restore.succeeded = true;
      return inner.stack.pop();
    }
    // The products go first, so that the error has memory to be made in.
    inner.stack.clear();
    try {
      inner.stop.raise(inner.errors, outOfMemory);
    } catch (CreateError& error) {
      // An error placed in a build started from within another names where
      // that one started it.
      // A build that a reference's `use` started names that reference.
      const Frame& outer = *restore.outer;
      try {
        inDocumentOrder(error, inner.document.name);
        if ((outer.locator != nullptr || outer.resolving != nullptr) &&
            error.line() != 0) {
          ErrorPlace::includedFrom(error, outer.place());
        }
      } catch (const std::bad_alloc&) {
        throw outOfMemory;
      }
      throw;
    }
  }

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
  void refuseBlock(const ParseMemory& memory) noexcept {
    Frame& frame = *current;
    try {
      CreateError error = (Message("Entity expansion too large. : limit=")
                           << settings.maxEntityBytes)
                              .error(CreateError::Kind::kEntityExpansion);
      if (memory.refusedAtLine() != 0) {
        ErrorPlace::set(error, frame.document.name, memory.refusedAtLine(),
                        memory.refusedAtColumn());
      }
      frame.stop.keepInstead(error);
    } catch (...) {
      // Out of memory, as the parser found.
    }
  }

  // The length of the values of `attributes`, in UTF-16 code units.
  static std::uint64_t textOf(const xercesc::Attributes& attributes) {
    std::uint64_t units = 0;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      units += std::char_traits<XMLCh>::length(attributes.getValue(i));
    }
    return units;
  }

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
             void* product, const Place& place) {
    Frame& frame = *current;
    const auto valueOf = [&](const std::u16string& name) -> const XMLCh* {
      const long at = findAttribute(attributes, viewOf(uri), name);
      return at < 0 ? nullptr : attributes.getValue(static_cast<XMLSize_t>(at));
    };
    for (std::size_t i = 0; i < idNames.size(); ++i) {
      const XMLCh* id = valueOf(idNames[i]);
      if (id == nullptr) continue;
      bool again = false;
      for (std::size_t j = 0; j < i && !again; ++j) {
        const XMLCh* earlier = valueOf(idNames[j]);
        again = earlier != nullptr && std::u16string_view(earlier) == id;
      }
      if (again) continue;
      const IdEntry* first = frame.ids->add(id, product, place, frame.scope);
      if (first == nullptr) continue;
      if (settings.duplicateIds == DuplicateIds::kRefuse) {
        throw duplicateId(id, first->place);
      }
      // The first element keeps the id; this one is built, not indexed.
      CreateError warning = duplicateId(id, first->place);
      ErrorPlace::set(warning, place.document, place.line, place.column);
      keepWarning(std::move(warning));
    }
  }

  // Keeps the warning that the unknown element `element`, whose key is
  // `key`, was passed over.
  void warnSkipped(const XMLCh* key, const Element& element) {
    CreateError warning = (Message("Key not found. : key=") << oneLine(key))
                              .error(CreateError::Kind::kKeyNotFound);
    ErrorPlace::set(warning, current->document.name, element.line(),
                    element.column());
    keepWarning(std::move(warning));
  }

  // Runs the build of the document that the innermost build includes as
  // `href`, opened by the include source, or else beneath the include root;
  // its ids join the including build's index in a scope of their own,
  // which `fate` decides.
  OwnedProduct includeRoot(std::u16string_view href,
                           const std::shared_ptr<IncludeFate>& fate) {
    Frame& including = *current;
    if (including.locator == nullptr) {
      throw std::logic_error("include: no document is being read");
    }
    if (source) return includeFromSource(href, fate);
    IncludeResolver::resolve(including.document);
    OpenedInclude opened = resolver.open(chain(), toUtf8(href));
    const int descriptor = opened.descriptor.get();
    // The path the file was opened as, before the identity moves on.
    const std::string path = opened.identity.path.empty()
                                 ? opened.identity.name
                                 : opened.identity.path;
    return runIncluded(
        [descriptor, this, &path](xercesc::SAX2XMLReader& reader,
                                  xercesc::MemoryManager& memory) {
          parseDescriptor(reader, memory, descriptor, path, &budget);
        },
        std::move(opened.identity), fate);
  }

  // Runs the build of the document that the include source opens as
  // `href`; a document already being read is a cycle.
  OwnedProduct includeFromSource(std::u16string_view href,
                                 const std::shared_ptr<IncludeFate>& fate) {
    SourceDocument opened = openFromSource(*source, chain(), href);
    DocumentIdentity identity;
    identity.name = std::move(opened.name);
    identity.source = std::move(opened.identity);
    const xercesc::InputSource& input = *opened.input;
    return runIncluded(
        [&input, this](xercesc::SAX2XMLReader& reader,
                       xercesc::MemoryManager& memory) {
          parseCharged(reader, memory, input, budget);
        },
        std::move(identity), fate);
  }

  // Runs the build of an included document with `parse`, its ids in a scope
  // of the including build's index, which `fate` decides, taken back when
  // the build fails.
  OwnedProduct runIncluded(Parse parse, DocumentIdentity document,
                           const std::shared_ptr<IncludeFate>& fate) {
    Frame& including = *current;
    std::size_t scope = 0;
    Index::Mark mark;
    Index* ids = including.ids;
    if (ids != nullptr && fate != nullptr) {
      mark = ids->mark();
      scope = ids->open(including.scope, fate);
    }
    try {
      return run(parse, std::move(document), ids, scope,
                 /*resolveAtEnd=*/false);
    } catch (...) {
      if (ids != nullptr && fate != nullptr) ids->rollback(mark);
      throw;
    }
  }

  // The documents being read, innermost first.
  std::vector<const DocumentIdentity*> chain() const {
    std::vector<const DocumentIdentity*> documents;
    for (const Frame* frame = current; frame != &idle; frame = frame->outer) {
      documents.push_back(&frame->document);
    }
    return documents;
  }

  ProductFace& owner;
  // The factory's own copy of the options' default namespace.
  const std::u16string defaultNamespace;
  const FactoryOptions settings;
  // Whether any element is declared, and its children and text checked.
  bool checksContent = false;
  // Whether text is gathered or checked: one test for each run of a build
  // that does neither.
  bool seesText;
  // The frame that callbacks outside any build use.
  Frame idle;
  // The frame of the innermost build, or the idle one.
  Frame* current = &idle;
  std::size_t level = 0;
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
};

// The relay hands each event to the core, guarded.
inline void Relay::setDocumentLocator(const xercesc::Locator* const locator) {
  state.setLocator(locator);
}
inline void Relay::endDocument() {
  state.guarded([&] { state.endDocument(); });
}
inline void Relay::startElement(const XMLCh* const uri,
                                const XMLCh* const localname,
                                const XMLCh* const qname,
                                const xercesc::Attributes& attrs) {
  state.guarded([&] { state.startElement(uri, localname, qname, attrs); });
}
inline void Relay::endElement(const XMLCh* const /*uri*/,
                              const XMLCh* const /*localname*/,
                              const XMLCh* const /*qname*/) {
  state.guarded([&] { state.endElement(); });
}
inline void Relay::characters(const XMLCh* const chars,
                              const XMLSize_t length) {
  state.guarded([&] { state.characters(chars, length); });
}
inline void Relay::ignorableWhitespace(const XMLCh* const chars,
                                       const XMLSize_t length) {
  state.guarded([&] { state.characters(chars, length); });
}
inline void Relay::processingInstruction(const XMLCh* const target,
                                         const XMLCh* const data) {
  state.guarded([&] { state.processingInstruction(target, data); });
}
inline void Relay::warning(const xercesc::SAXParseException& exception) {
  state.guarded([&] { state.noteReport(exception); });
}
inline void Relay::error(const xercesc::SAXParseException& exception) {
  state.guarded([&] { state.noteReport(exception); });
}
inline void Relay::fatalError(const xercesc::SAXParseException& exception) {
  state.stopAt(exception);
}
inline void Relay::comment(const XMLCh* const chars, const XMLSize_t length) {
  state.guarded([&] { state.comment(chars, length); });
}
inline void Relay::startDTD(const XMLCh* const /*name*/,
                            const XMLCh* const /*publicId*/,
                            const XMLCh* const systemId) {
  state.guarded([&] { state.startDTD(systemId); });
}
inline void Relay::endDTD() {
  state.guarded([&] { state.endDTD(); });
}
inline void Relay::internalEntityDecl(const XMLCh* const name,
                                      const XMLCh* const value) {
  state.guarded([&] { state.declareEntity(name, value); });
}
inline void Relay::attributeDecl(const XMLCh* const /*eName*/,
                                 const XMLCh* const /*aName*/,
                                 const XMLCh* const /*type*/,
                                 const XMLCh* const /*mode*/,
                                 const XMLCh* const value) {
  state.guarded([&] { state.declareAttribute(value); });
}
inline void Relay::externalEntityDecl(const XMLCh* const name,
                                      const XMLCh* const /*publicId*/,
                                      const XMLCh* const /*systemId*/) {
  state.guarded([&] { state.refuseEntity(name); });
}
inline void Relay::startEntity(const XMLCh* const name) {
  state.guarded([&] { state.startEntity(name); });
}
inline void Relay::endEntity(const XMLCh* const /*name*/) { state.endEntity(); }

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILD_STATE_H_
