// Fails each allocation of a build in turn, by replacing the global
// allocation functions of this test program: every build must then end with
// "Out of memory" (or as if nothing had failed, when the allocation was not
// needed), delete every product, keep its messages whole, and leave the
// factory able to build the document again.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/warning_list.h>
#include <xmlfactory/element_declaration.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/tree.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

// The allocations counted since `arm`, and the one of them armed to fail.
// One thread only: the tests arm right before a build and disarm right
// after, so that GoogleTest's own allocations are never counted.
struct Allocations {
  bool counting = false;
  std::size_t made = 0;
  std::size_t failAt = 0;  // 0: none fails
  bool failed = false;     // whether the armed one was reached
};
Allocations allocations;

// Counts the allocations made from now on, and fails the `k`-th of them
// (none when `k` is 0).
void arm(std::size_t k) { allocations = Allocations{true, 0, k, false}; }

// Stops counting.
void disarm() { allocations.counting = false; }

// Returns a block of `size` bytes aligned to `alignment`, or null when it is
// the allocation armed to fail.
void* allocate(std::size_t size, std::size_t alignment) {
  if (allocations.counting && ++allocations.made == allocations.failAt) {
    allocations.failed = true;
    return nullptr;
  }
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* block = nullptr;
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

std::size_t bytes(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment);
}

// Frees a block of `allocate`. Kept out of line, so that the compiler, which
// knows std::free, does not take the replaced deletes for a mismatch.
[[gnu::noinline]] void release(void* block) noexcept { std::free(block); }

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, bytes(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t&) noexcept {
  return allocate(size, bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return allocate(size, bytes(alignment));
}
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete(void* block, std::align_val_t,
                     const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, std::align_val_t,
                       const std::nothrow_t&) noexcept {
  release(block);
}

namespace {

using xmlfactory::CreateError;
using xmlfactory::DuplicateIds;
using xmlfactory::Element;
using xmlfactory::ElementKey;
using xmlfactory::Ids;
using xmlfactory::TextRuns;
using xmlfactory::UnknownElements;
using Kind = CreateError::Kind;
namespace fs = std::filesystem;

// The tests' nodes with every feature of a build. Besides the elements of
// IncludeFactory: <Ref to="ID"/> makes "ref", which takes "->NAME" from the
// node with that id once the document is read; <TryInclude href="..."/>
// makes "T" holding the included root, or "missing" when the include names
// no file, and goes on; {urn:sweep}Item makes "Item" under namespace keys;
// an unknown element given to the fallback becomes "?NAME", but Secret is
// passed over; each run of text is appended to its node's name in brackets;
// a node named "Unfinished" is refused once its element ends. <Maybe
// to="ID"/> makes "maybe", which takes "->NAME" if there is such a node, and
// <Warn say="..."/> warns.
// A declared element whose tag, bound through a setter, joins its name.
struct Spot : Node {
  Spot() : Node(u"spot") {}
  void setTag(const std::u16string& tag) { name = u"spot-" + tag; }
  int size = 0;
};

// A declared element that takes Spots and no text.
struct Pen : Node {
  Pen() : Node(u"pen") {}
};

class SweepFactory : public IncludeFactory {
 public:
  explicit SweepFactory(const xmlfactory::FactoryOptions& options)
      : IncludeFactory(options) {
    addRefCreator(*this);
    declare(xmlfactory::ElementDeclaration<Spot>(u"Spot")
                .required(u"size", &Spot::size)
                .optional(u"tag", &Spot::setTag, u"t"));
    declare(xmlfactory::ElementDeclaration<Pen>(u"Pen").children({u"Spot"}));
    addCreator(u"TryInclude", [this](const Element& element) {
      auto node = std::make_unique<Node>(u"T");
      const std::u16string href = element.get<std::u16string>(u"href");
      try {
        node->children.push_back(include(href).release());
      } catch (const CreateError& error) {
        if (error.kind() != Kind::kIncludeNotFound) throw;
        node->name = u"missing";
      }
      return node;
    });
    addCreator(u"Maybe", [](const xmlfactory::ElementOf<Node>& element) {
      auto node = std::make_unique<Node>(u"maybe");
      element.referIfPresent<Node>(
          element.get<std::u16string>(u"to"),
          [self = node.get()](Node& node) { self->name += u"->" + node.name; });
      return node;
    });
    addCreator(u"Warn", [](const xmlfactory::ElementOf<Node>& element) {
      element.warn(element.get<std::string>(u"say"));
      return std::make_unique<Node>(u"warn");
    });
    addCreator(u"{urn:sweep}Item",
               [](const Element&) { return std::make_unique<Node>(u"Item"); });
    setFallback([](const Element& element) {
      std::unique_ptr<Node> node;
      if (element.localName() != u"Secret") {
        node =
            std::make_unique<Node>(u"?" + std::u16string(element.localName()));
      }
      return node;
    });
  }

  void addText(Node* node, std::u16string_view text) override {
    node->name.append(u"[").append(text).append(u"]");
  }

  void finish(Node* node) override {
    if (node->name == u"Unfinished") throw CreateError("Unfinished.");
  }
};

struct File {
  const char* name;  // relative to the test's folder; null when unused
  const char* content;
};

// Serves the includes of a case from memory, each named by its href.
class MemorySource : public xmlfactory::IncludeSource {
 public:
  explicit MemorySource(const File (&files)[3]) : files_(files) {}

  xmlfactory::SourceDocument open(std::string_view,
                                  std::u16string_view href) override {
    const std::string name = xmlfactory::toUtf8(href);
    for (const File& file : files_) {
      if (file.name == nullptr || name != file.name) continue;
      return {name, name,
              std::make_unique<xercesc::MemBufInputSource>(
                  reinterpret_cast<const XMLByte*>(file.content),
                  std::strlen(file.content), file.name)};
    }
    throw CreateError("Not in memory.", Kind::kIncludeNotFound);
  }

 private:
  const File (&files_)[3];
};

// How a document is built: `create` from its file, `createFromString` from
// its text, `createTree` from its file, followed by the lookup of the id
// "b", or `create` from its file with its includes served from memory.
enum class Entry { kFile, kString, kTree, kMemory };

struct Settings {
  TextRuns text;
  ElementKey keys;
  UnknownElements unknown;
  std::size_t maxErrors;
  Ids ids;
  DuplicateIds duplicateIds = DuplicateIds::kRefuse;
  bool warnSkipped = false;
  // An external DTD ignored, internal entities expanded up to 1,000 units,
  // and under namespace keys the default namespace urn:sweep.
  bool lenient = false;
};

struct SweepCase {
  const char* name;
  Settings settings;
  Entry entry;
  File files[3];  // the document built first, then the ones it includes
  // The unarmed outcome: the tree's shape (followed by " get(b)=NAME" for a
  // tree, and by " warned: " and its warnings as formatError writes them,
  // joined by " | ", when it has some), or "error: " and the errors, "kind:
  // message", joined by " | ".
  const char* expected;
};

void PrintTo(const SweepCase& sweepCase, std::ostream* out) {
  *out << sweepCase.name;
}

constexpr Settings kPlain{TextRuns::kNone, ElementKey::kQualifiedName,
                          UnknownElements::kRefuse, 1, Ids::kIgnore};
constexpr Settings kIndexed{TextRuns::kNone, ElementKey::kQualifiedName,
                            UnknownElements::kRefuse, 1, Ids::kIndex};

// One attribute of 300,000 units, each reference within the total of 1,000:
// refused while the parser builds it, after the declarations `more`.
std::string pastTheCap(const std::string& more) {
  std::string document = "<!DOCTYPE Node [<!ENTITY a '" +
                         std::string(100, 'a') +
                         "'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>" +
                         more + "]><Node name='";
  for (int i = 0; i < 300; ++i) document += "&b;";
  return document + "'/>";
}
const std::string kPastTheCap = pastTheCap("");
const std::string kPastTheCapWithModel =
    pastTheCap("<!ELEMENT Node (#PCDATA|Node)*>");

const SweepCase kCases[] = {
    {"TextNonBlank",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      1, Ids::kIgnore},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'>a &amp; <![CDATA[<b>]]><!-- ends a run --> c"
       "<Node name='S'>  </Node>\n  <Node name='T'>t</Node></Node>"}},
     "R[a & <b>][ c](S,T[t])"},
    {"TextAll",
     {TextRuns::kAll, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore},
     Entry::kString,
     {{"main.xml", "<Node name='R'> <Node name='S'>x</Node>\n</Node>"}},
     "R[ ][\n](S[x])"},
    {"NamespaceKeys",
     {TextRuns::kNone, ElementKey::kNamespace, UnknownElements::kRefuse, 1,
      Ids::kIgnore},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R' xmlns:s='urn:sweep'><s:Item><Node/></s:Item>"
       "<Item xmlns='urn:sweep'/></Node>"}},
     "R(Item(Node),Item)"},
    {"SkipUnknown",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kSkip, 1,
      Ids::kIgnore},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Extra><Node name='lost'/></Extra>"
       "<Node name='S'/></Node>"}},
     "R(S)"},
    {"Fallback",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kFallback,
      1, Ids::kIgnore},
     Entry::kString,
     {{"main.xml",
       "<Node name='R'><Extra><Node name='S'/></Extra>"
       "<Secret><Node/></Secret><Node name='T'/></Node>"}},
     "R(?Extra(S),T)"},
    {"CollectedErrors",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 3,
      Ids::kIndex},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'>\n<Include href='inc.xml'/>\n<Refuse/>\n<Unknown/>\n"
       "<Node/></Node>"},
      {"inc.xml", "<Node name='I'>\n<Ref/></Node>"}},
     "error: missing-attribute: Missing attribute. : element=Ref attribute=to"
     " | creator: Refused. | key-not-found: Key not found. : key=Unknown"},
    {"CollectedErrorsNone",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 3,
      Ids::kIndex},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Include href='inc.xml'/><Ref to='s'/>"
       "<Node id='s' name='S'/></Node>"},
      {"inc.xml", "<Node name='I'/>"}},
     "R(I(I),ref->S,S)"},
    {"NestedIncludes",
     kPlain,
     Entry::kFile,
     {{"main.xml", "<Node name='R'><Include href='a.xml'/><Node/></Node>"},
      {"a.xml", "<Node name='A'><Include href='sub/b.xml'/></Node>"},
      {"sub/b.xml", "<Node name='B'/>"}},
     "R(I(A(I(B))),Node)"},
    {"IdsAndReferences",
     kIndexed,
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Node id='a' name='A'/><Ref to='a'/><Ref to='c'/>"
       "<Ref to='i'/><Include href='ids.xml'/><Node id='c' name='C'/></Node>"},
      {"ids.xml", "<Node id='i' name='I'><Ref to='a'/></Node>"}},
     "R(A,ref->A,ref->C,ref->I,I(I(ref->A)),C)"},
    {"Tree",
     kIndexed,
     Entry::kTree,
     {{"main.xml",
       "<Node name='R'><Ref to='b'/><Node id='b' name='B'/></Node>"}},
     "R(ref->B,B) get(b)=B"},
    {"CaughtInclude",
     kPlain,
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><TryInclude href='gone.xml'/>"
       "<TryInclude href='here.xml'/></Node>"},
      {"here.xml", "<Node name='H'/>"}},
     "R(missing,T(H))"},
    {"Everything",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName,
      UnknownElements::kFallback, 3, Ids::kIndex},
     Entry::kTree,
     {{"main.xml",
       "<Node name='R'>intro<Node id='b' name='B'/>\n"
       "  <Ref to='b'/><Ref to='deep'/><Ref to='late'/>\n"
       "  <Mystery><Node name='kept'/></Mystery><Secret><Node/></Secret>\n"
       "  <Include href='a.xml'/><TryInclude href='gone.xml'/>\n"
       "  <Node id='late' name='L'>end</Node>\n</Node>"},
      {"a.xml", "<Node name='A'>a<Include href='sub/b.xml'/></Node>"},
      {"sub/b.xml", "<Node id='deep' name='D'><Ref to='b'/></Node>"}},
     "R[intro](B,ref->B,ref->D,ref->L[end],?Mystery(kept),"
     "I(A[a](I(D(ref->B)))),missing,L[end]) get(b)=B"},
    {"IncludesFromMemory",
     kIndexed,
     Entry::kMemory,
     {{"main.xml",
       "<Node name='R'><Ref to='d'/><Include href='a.xml'/>"
       "<TryInclude href='gone.xml'/></Node>"},
      {"a.xml", "<Node name='A'><Include href='b.xml'/></Node>"},
      {"b.xml", "<Node id='d' name='D'><Ref to='d'/></Node>"}},
     "R(ref->D,I(A(I(D(ref->D)))),missing)"},
    {"UnfinishedCollected",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      3, Ids::kIndex},
     Entry::kMemory,
     {{"main.xml",
       "<Node name='R'>\n<Include href='a.xml'/>\n<Node name='Unfinished'/>"
       "<Node name='S'>s</Node></Node>"},
      {"a.xml", "<Node name='A'>\n<Node name='Unfinished'/></Node>"}},
     "error: creator: Unfinished. | creator: Unfinished."},
    {"Warnings",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kSkip, 1,
      Ids::kIndex, DuplicateIds::kFirstWins, true},
     Entry::kTree,
     {{"main.xml",
       "<Node name='R'><Node id='b' name='B'/>\n<Node id='b' name='B2'/>"
       "<Extra><Node/></Extra><Maybe to='none'/>\n<Include href='a.xml'/>"
       "<Ref to='b'/></Node>"},
      {"a.xml", "<Node name='A'><Warn say='w'/><Maybe to='b'/></Node>"}},
     "R(B,B2,maybe,I(A(warn,maybe->B)),ref->B) get(b)=B warned: "
     "main.xml:2:25: warning: duplicate-id: Duplicate id. : id=b "
     "first=main.xml:1:39 | main.xml:2:32: warning: key-not-found: Key not "
     "found. : key=Extra | main.xml:2:65: warning: unknown-id: Unknown id. : "
     "id=none | a.xml:1:31: warning: creator: w"},
    {"ReferencesChecked",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 3,
      Ids::kIndex},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Unknown/>\n<Ref to='x'/><Maybe to='y'/></Node>"}},
     "error: key-not-found: Key not found. : key=Unknown | unknown-id: Unknown "
     "id. : id=x"},
    {"Declared",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      1, Ids::kIgnore},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Pen>\n<Spot size='1' tag='a'/> <Spot size='2'/></Pen>"
       "<Spot size='3'/></Node>"}},
     "R(pen(spot-a,spot-t),spot-t)"},
    {"DeclaredRefused",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      9, Ids::kIgnore},
     Entry::kFile,
     {{"main.xml",
       "<Node name='R'><Pen><Spot size='1' tag='a'/><Spot tag='b'/>x<Node/>"
       "<Spot size='2'/></Pen><Spot sise='1' size='1'/></Node>"}},
     "error: missing-attribute: Missing attribute. : element=Spot "
     "attribute=size | text-not-allowed: Text not allowed. : element=Pen | "
     "child-not-allowed: Child not allowed. : element=Pen child=Node | "
     "unknown-attribute: Unknown attribute. : element=Spot attribute=sise "
     "value=1"},
    {"LenientReading",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      1, Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node SYSTEM 'none.dtd' [<!ENTITY n 'R'>"
       "<!ENTITY m \"<Node name='&n;2'>t&n;</Node>\">]>"
       "<Node name='&n;'>&m;<Include href='a.xml'/></Node>"},
      {"a.xml", "<!DOCTYPE Node [<!ENTITY a 'A'>]><Node name='&a;'/>"}},
     "R(R2[tR],I(A))"},
    {"IgnoredDtdEntity",
     {TextRuns::kNonBlank, ElementKey::kQualifiedName, UnknownElements::kRefuse,
      1, Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node PUBLIC '-//x//y' 'none.dtd' [<!ENTITY n 'R'>"
       "<!ELEMENT Node ANY><!ATTLIST Node kind (a|b) 'a' name CDATA '&n;1'>]>"
       "<Node><Node/>&n;<Node name='&n;&nbsp;'/></Node>"}},
     "error: parse-error: SAXParseException : entity 'nbsp' not found"},
    {"DefaultNamespace",
     {TextRuns::kNone, ElementKey::kNamespace, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kString,
     {{"main.xml", "<Item><Item/><s:Item xmlns:s='urn:sweep'/></Item>"}},
     "Item(Item,Item)"},
    {"ExpansionRefused",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;'>"
       "<!ENTITY c '&b;&b;&b;&b;&b;'>]><Node name='&c;'>&c;&c;&c;&c;</Node>"}},
     "error: entity-expansion: Entity expansion too large. : name=c "
     "limit=1000"},
    {"AttributeEntities",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node [<!ENTITY a 'A'><!ENTITY b '&a;&a;'>"
       "<!ATTLIST Node d CDATA '&b;'>]>"
       "<Node name='&b;' x='&a;&b;'><Node name='x&a;'/></Node>"}},
     "AA(xA)"},
    {"ContentModel",
     kPlain,
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node [<!ELEMENT Node (#PCDATA|Node)*>]><Node><Unknown/>"
       "</Node>"}},
     "error: key-not-found: Key not found. : key=Unknown"},
    {"ContentModelRead",
     kPlain,
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node [<!ELEMENT Node "
       "(#PCDATA|Node)*>]><Node><Node/></Node>"}},
     "Node(Node)"},
    {"ModelIgnoredDtd",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kFile,
     {{"main.xml",
       "<!DOCTYPE Node SYSTEM 'none.dtd' [<!ELEMENT Node (#PCDATA|Node)*>]>"
       "<Node><Unknown/></Node>"}},
     "error: key-not-found: Key not found. : key=Unknown"},
    {"AttributeDecls",
     kPlain,
     Entry::kString,
     {{"main.xml",
       "<!DOCTYPE Node [<!ELEMENT Node (Node|Extra)*><!ATTLIST Node kind "
       "(a|b) 'a' name CDATA 'D' n NMTOKENS #IMPLIED>]><Node name='R'>"
       "<Node kind='b'/><Extra/></Node>"}},
     "error: key-not-found: Key not found. : key=Extra"},
    {"DeclsIgnoredDtd",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kString,
     {{"main.xml",
       "<!DOCTYPE Node SYSTEM 'none.dtd' [<!ELEMENT Node (Node|Extra)*>"
       "<!ATTLIST Node kind (a|b) 'a' name CDATA 'D' n NMTOKENS #IMPLIED>]>"
       "<Node name='R'><Node kind='b'/><Extra/></Node>"}},
     "error: key-not-found: Key not found. : key=Extra"},
    {"AttributePastTheCap",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kString,
     {{"main.xml", kPastTheCap.c_str()}},
     "error: entity-expansion: Entity expansion too large. : limit=1000"},
    {"PastTheCapInModel",
     {TextRuns::kNone, ElementKey::kQualifiedName, UnknownElements::kRefuse, 1,
      Ids::kIgnore, DuplicateIds::kRefuse, false, true},
     Entry::kString,
     {{"main.xml", kPastTheCapWithModel.c_str()}},
     "error: entity-expansion: Entity expansion too large. : limit=1000"},
};

// What a build came to.
struct Outcome {
  std::string shape;                // of a build that succeeded
  std::vector<CreateError> errors;  // of one that failed with a CreateError
  std::string thrown;               // what else it threw
  bool reached = false;             // whether the armed allocation was reached
  int live = 0;  // the products the build left alive once its root is gone
};

std::string describe(const CreateError& error) {
  return std::string(to_string(error.kind())) + ": " + error.what();
}

std::string describe(const Outcome& outcome) {
  if (!outcome.thrown.empty()) return "threw " + outcome.thrown;
  if (outcome.errors.empty()) return outcome.shape;
  std::string errors = "error: ";
  for (const CreateError& error : outcome.errors) {
    if (&error != &outcome.errors.front()) errors += " | ";
    errors += describe(error);
  }
  return errors;
}

// Why `armed`, a build that ran out of memory somewhere, did not end as it
// may: as `whole`, the build that did not, or with the errors that `whole`
// found before that point followed by "Out of memory". Empty when it did.
std::string faultOf(const Outcome& armed, const Outcome& whole) {
  if (!armed.thrown.empty()) return describe(armed);
  if (armed.live != 0) {
    return std::to_string(armed.live) + " products left by " + describe(armed);
  }
  if (describe(armed) == describe(whole)) return "";
  if (armed.errors.empty()) return "built " + describe(armed);
  const CreateError& last = armed.errors.back();
  bool fits = last.kind() == Kind::kOutOfMemory &&
              std::string(last.what()) == "Out of memory" &&
              armed.errors.size() <= whole.errors.size() + 1;
  for (std::size_t i = 0; fits && i + 1 < armed.errors.size(); ++i) {
    fits = describe(armed.errors[i]) == describe(whole.errors[i]);
  }
  return fits ? "" : "failed with " + describe(armed);
}

// The allocations to fail, of `n`: all of them up to 300; beyond, the first
// 50 and the last 50 (where a build starts, ends and makes its errors) and
// 200 spread evenly between them.
std::vector<std::size_t> pointsOf(std::size_t n) {
  std::vector<std::size_t> points;
  if (n <= 300) {
    for (std::size_t k = 1; k <= n; ++k) points.push_back(k);
    return points;
  }
  for (std::size_t k = 1; k <= 50; ++k) points.push_back(k);
  const std::size_t middle = n - 100;  // from 51 to n - 50
  for (std::size_t i = 0; i < 200; ++i) {
    points.push_back(51 + i * (middle - 1) / 199);
  }
  for (std::size_t k = n - 49; k <= n; ++k) points.push_back(k);
  return points;
}

class AllocationFailure : public XercesTest,
                          public ::testing::WithParamInterface<SweepCase> {
 protected:
  void SetUp() override {
    XercesTest::SetUp();
    for (const File& file : GetParam().files) {
      if (file.name == nullptr) continue;
      fs::create_directories((dir.path() / file.name).parent_path());
      dir.write(file.name, file.content);
    }
    makeFactory();
  }

  // Makes a new factory with the case's settings.
  void makeFactory() {
    const Settings& settings = GetParam().settings;
    xmlfactory::FactoryOptions options;
    options.text = settings.text;
    options.keys = settings.keys;
    options.unknown = settings.unknown;
    options.maxErrors = settings.maxErrors;
    options.ids = settings.ids;
    options.duplicateIds = settings.duplicateIds;
    options.warnSkipped = settings.warnSkipped;
    if (settings.lenient) {
      options.externalDtd = xmlfactory::ExternalDtd::kIgnore;
      options.entities = xmlfactory::Entities::kExpand;
      options.maxEntityBytes = 1000;
      if (settings.keys == ElementKey::kNamespace) {
        options.defaultNamespace = u"urn:sweep";
      }
    }
    factory = std::make_unique<SweepFactory>(options);
    if (GetParam().entry == Entry::kMemory) {
      factory->setIncludeSource(
          std::make_unique<MemorySource>(GetParam().files));
    }
  }

  // Builds the document with its `k`-th allocation failing (none when `k`
  // is 0), and counts its allocations in `made`.
  Outcome build(std::size_t k, std::size_t* made = nullptr) {
    const SweepCase& param = GetParam();
    const fs::path path = dir.path() / param.files[0].name;
    const std::string document = param.files[0].content;
    factory->calls.clear();
    const int before = Node::alive();
    std::unique_ptr<Node> root;
    xmlfactory::Tree<Node> tree;
    const Node* found = nullptr;
    std::exception_ptr thrown;
    arm(k);
    try {
      switch (param.entry) {
        case Entry::kFile:
        case Entry::kMemory:
          root = factory->create(path);
          break;
        case Entry::kString:
          root = factory->createFromString(document, "main.xml");
          break;
        case Entry::kTree:
          tree = factory->createTree(path);
          found = &tree.get<Node>(u"b");
          break;
      }
    } catch (...) {
      thrown = std::current_exception();
    }
    disarm();
    Outcome outcome;
    outcome.reached = allocations.failed;
    if (made != nullptr) *made = allocations.made;
    if (thrown) {
      try {
        std::rethrow_exception(thrown);
      } catch (const CreateError& error) {
        outcome.errors = error.errors();
        // The error thrown is the first of those it lists.
        if (describe(error) != describe(outcome.errors.front())) {
          outcome.thrown = describe(error) + ", listing " + describe(outcome);
        }
      } catch (const std::bad_alloc&) {
        outcome.thrown = "std::bad_alloc";
      } catch (const std::exception& error) {
        outcome.thrown = std::string("std::exception: ") + error.what();
      } catch (...) {
        outcome.thrown = "an exception of another type";
      }
    } else {
      outcome.shape = shapeOf(root ? *root : *tree.root());
      if (found != nullptr) {
        outcome.shape += " get(b)=" + xmlfactory::toUtf8(found->name);
      }
      const std::vector<CreateError>& warnings =
          root ? factory->warnings() : tree.warnings();
      const std::string folder = dir.path().string() + "/";
      for (const CreateError& warning : warnings) {
        outcome.shape += &warning == &warnings.front() ? " warned: " : " | ";
        std::string line = xmlfactory::formatError(warning);
        for (auto at = line.find(folder); at != std::string::npos;
             at = line.find(folder)) {
          line.erase(at, folder.size());
        }
        outcome.shape += line;
      }
    }
    root.reset();
    tree = xmlfactory::Tree<Node>();
    outcome.live = Node::alive() - before;
    return outcome;
  }

  std::unique_ptr<SweepFactory> factory;
};

// Each allocation of the build, or an even sample of them, fails in turn:
// the build ends with "Out of memory" after the errors the document has
// before that point, or as if nothing had failed; no product is left; and
// the factory then builds the document whole again.
TEST_P(AllocationFailure, EndsCleanlyWhereverMemoryRunsOut) {
  const SweepCase& param = GetParam();
  // The first build makes the readers the factory keeps; the second is the
  // one every armed build repeats.
  const Outcome whole = build(0);
  ASSERT_EQ(describe(whole), param.expected);
  ASSERT_EQ(whole.live, 0);
  std::size_t n = 0;
  ASSERT_EQ(describe(build(0, &n)), param.expected);

  const std::vector<std::size_t> points = pointsOf(n);
  std::vector<std::string> faults;
  std::size_t unaffected = 0;  // ended as if no allocation had failed
  std::size_t unreached = 0;   // ended before their k-th allocation
  for (const std::size_t k : points) {
    const Outcome armed = build(k);
    std::string fault = faultOf(armed, whole);
    if (!armed.reached) {
      ++unreached;
    } else if (fault.empty() && describe(armed) == describe(whole)) {
      ++unaffected;
    }
    const Outcome again = build(0);
    if (describe(again) != describe(whole) || again.live != 0) {
      fault += "; unarmed, then: " + describe(again) + " with " +
               std::to_string(again.live) + " products left";
      // A factory left unable to build would fail every point after this
      // one: the next point starts with a new factory, built with once.
      makeFactory();
      build(0);
    }
    if (!fault.empty()) {
      faults.push_back("allocation " + std::to_string(k) + ": " + fault);
    }
  }
  EXPECT_EQ(Node::deletedTwice, 0);
  std::printf(
      "%s: N=%zu allocations, %zu points tried, %zu unaffected, %zu not "
      "reached\n",
      param.name, n, points.size(), unaffected, unreached);
  RecordProperty("allocations", static_cast<int>(n));
  RecordProperty("points", static_cast<int>(points.size()));

  std::string first;
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) {
    first += "\n  " + faults[i];
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << points.size()
                              << " points went wrong; the first:" << first;
}

INSTANTIATE_TEST_SUITE_P(Documents, AllocationFailure,
                         ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return std::string(info.param.name);
                         });

// The id index changes all or nothing: wherever memory runs out while an id
// is added, over an index that holds others (eight, which fill its log, so
// that the log grows too), the index is left as it was, and taking it back
// to a mark leaves nothing of what came after.
TEST(IdIndexTransaction, AddsAllOrNothing) {
  using Index = xmlfactory::detail::IdIndex<Node>;
  Node first(u"first");
  Node later(u"later");
  const xmlfactory::Place place{"doc.xml", 1, 2};
  std::size_t failed = 0;
  for (std::size_t k = 1;; ++k) {
    Index index;
    for (int i = 0; i < 8; ++i) {
      index.add(u"id" + std::u16string(1, u'0' + i), &first, place, 0);
    }
    const Index::Mark mark = index.mark();
    bool threw = false;
    arm(k);
    try {
      index.add(u"a-rather-long-id-that-is-allocated", &later, place, 0);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool reached = allocations.failed;
    disarm();
    if (!reached) break;
    ++failed;
    EXPECT_TRUE(threw);
    EXPECT_EQ(index.find(u"a-rather-long-id-that-is-allocated"), nullptr)
        << "allocation " << k;
    index.rollback(mark);
    EXPECT_NE(index.find(u"id3"), nullptr);
    // Added again once memory is there, the id was never there before.
    EXPECT_NO_THROW(
        index.add(u"a-rather-long-id-that-is-allocated", &later, place, 0));
  }
  EXPECT_GT(failed, 2u);
}

// Registering a creator is all or nothing: wherever memory runs out while
// an element is declared, beside others, neither its creator nor its
// element is left, and declaring it again once memory is there succeeds
// and builds it.
class CreatorRegistration : public XercesTest {};

TEST_F(CreatorRegistration, AddsAllOrNothing) {
  std::size_t failed = 0;
  for (std::size_t k = 1;; ++k) {
    SweepFactory factory{xmlfactory::FactoryOptions()};
    const auto declaration =
        xmlfactory::ElementDeclaration<Spot>(u"NewSpot").required(
            u"size", &Spot::size);
    bool threw = false;
    arm(k);
    try {
      factory.declare(declaration);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool reached = allocations.failed;
    disarm();
    if (!reached) break;
    ++failed;
    EXPECT_TRUE(threw) << "allocation " << k;
    EXPECT_EQ(factory.vocabulary().find(u"NewSpot"), nullptr)
        << "allocation " << k;
    EXPECT_TRUE(factory.declare(declaration)) << "allocation " << k;
    EXPECT_EQ(factory.createFromString("<NewSpot size='2'/>")->name, u"spot")
        << "allocation " << k;
  }
  EXPECT_GT(failed, 2u);
}

// The index's log of changes grows by doubling: indexing n ids allocates
// the n entries of the map and a few logs, not one log for each id.
TEST(IdIndexTransaction, GrowsItsLogByDoubling) {
  xmlfactory::detail::IdIndex<Node> index;
  Node node(u"node");
  const xmlfactory::Place place{"doc.xml", 1, 2};
  arm(0);
  for (int i = 0; i < 1000; ++i) {
    index.add(u"id" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                  std::u16string(1, static_cast<char16_t>(u'0' + i / 10 % 10)) +
                  std::u16string(1, static_cast<char16_t>(u'0' + i / 100)),
              &node, place, 0);
  }
  const std::size_t made = allocations.made;
  disarm();
  EXPECT_LT(made, 1100u);
}

// Warnings are put in document order in the room taken as they were kept,
// so that ordering them as a build ends needs no memory: a reference's
// warning goes where the reference was asked for, before the warnings
// raised after it, and warnings at one place keep the order they were
// raised in.
TEST(WarningListOrder, NeedsNoMemory) {
  xmlfactory::detail::WarningList list;
  list.restart(100);
  list.add(CreateError("a"));
  const std::size_t afterA = list.here();
  list.add(CreateError("b"));
  list.add(CreateError("c"));
  list.add(CreateError("r"), afterA);
  list.add(CreateError("s"), 0);
  list.add(CreateError("t"), afterA);
  arm(0);
  list.order();
  const std::size_t made = allocations.made;
  disarm();
  EXPECT_EQ(made, 0u);
  std::string ordered;
  for (const CreateError& warning : list.kept()) ordered += warning.what();
  EXPECT_EQ(ordered, "sartbc");
}

}  // namespace
