// What a build holds in memory, counted by replacing the global allocation
// functions of this test program: text nobody asked for, a blank run, a
// long run, a document held in a string, what builds leave behind, and an
// internal subset read with the external DTD ignored.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/element_declaration.h>
#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

// The bytes allocated and not yet freed (as the allocator rounds them), and
// their peak since the last reset; the blocks not yet freed, which do not
// depend on where the allocator places them; and the blocks ever allocated.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
std::size_t liveBlocks = 0;
std::size_t madeBlocks = 0;

void* counted(void* block) {
  if (block != nullptr) {
    liveBytes += malloc_usable_size(block);
    ++liveBlocks;
    ++madeBlocks;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
  }
  return block;
}

void uncount(void* block) {
  if (block != nullptr) {
    liveBytes -= malloc_usable_size(block);
    --liveBlocks;
  }
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = counted(std::malloc(size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept { uncount(block); }
void operator delete[](void* block) noexcept { uncount(block); }
void operator delete(void* block, std::size_t) noexcept { uncount(block); }
void operator delete[](void* block, std::size_t) noexcept { uncount(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  uncount(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  uncount(block);
}

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// A run of text of 16 MiB: 32 MiB when held as UTF-16.
constexpr std::size_t kRun = 16 * kMiB;
// What the parser itself holds of a long run: it hands it over in pieces of
// up to a million characters, gathered in a buffer of its own (about 4 MiB
// at its peak).
constexpr std::size_t kParserHolds = 6 * kMiB;

class MemoryBoundsTest : public XercesTest {
 protected:
  void TearDown() override { EXPECT_EQ(Node::alive(), 0); }

  // The most that building `document` with `factory` held at once, above
  // what was held before, and in `blocks` (when given) the blocks it
  // allocated. The factory builds once first, so that the reader it keeps
  // is not counted. A build that fails gives its error, as formatError
  // writes it and its folder left out, in `failure`.
  std::size_t peakOf(NodeFactory& factory, const std::string& document,
                     bool inPlace = false, std::string* failure = nullptr,
                     std::size_t* blocks = nullptr) {
    factory.createFromString("<Node/>");
    const std::string path = inPlace ? "" : dir.write("doc.xml", document);
    const std::size_t before = liveBytes;
    const std::size_t made = madeBlocks;
    peakBytes = liveBytes;
    try {
      std::unique_ptr<Node> root = inPlace ? factory.createFromString(document)
                                           : factory.create(path.c_str());
    } catch (const xmlfactory::CreateError& error) {
      if (failure == nullptr) throw;
      *failure = xmlfactory::formatError(error);
      failure->erase(0, dir.path().string().size() + 1);
    }
    if (blocks != nullptr) *blocks = madeBlocks - made;
    std::printf("peak %.2f MiB above %.2f MiB\n",
                double(peakBytes - before) / kMiB, double(before) / kMiB);
    return peakBytes - before;
  }
};

xmlfactory::FactoryOptions withText(xmlfactory::TextRuns text) {
  return {xmlfactory::ElementKey::kQualifiedName, text};
}

// Records the length of each run it is handed.
class RunLengths : public NodeFactory {
 public:
  using NodeFactory::NodeFactory;
  void addText(Node*, std::u16string_view text) override {
    lengths.push_back(text.size());
  }
  std::vector<std::size_t> lengths;
};

TEST_F(MemoryBoundsTest, HoldsNoTextThatWasNotAskedFor) {
  RunLengths factory;
  EXPECT_LT(peakOf(factory, "<Node>" + std::string(kRun, 'x') + "</Node>"),
            kParserHolds);
  EXPECT_TRUE(factory.lengths.empty());
  // Nor when a declaration checks the text: checked, it is not held.
  RunLengths checked;
  checked.declare(xmlfactory::ElementDeclaration<>(u"Note").text(),
                  [](const xmlfactory::Element&) {
                    return std::make_unique<Node>(u"Note");
                  });
  EXPECT_LT(peakOf(checked, "<Note>" + std::string(kRun, 'x') + "</Note>"),
            kParserHolds);
  EXPECT_TRUE(checked.lengths.empty());
}

TEST_F(MemoryBoundsTest, DropsABlankRunWithoutHoldingIt) {
  RunLengths factory(withText(xmlfactory::TextRuns::kNonBlank));
  EXPECT_LT(peakOf(factory, "<Node>" + std::string(kRun, ' ') + "\n\t\n" +
                                std::string(kRun, ' ') + "</Node>"),
            kParserHolds);
  EXPECT_TRUE(factory.lengths.empty());
}

// A run is held in pieces as UTF-16, and joined once when it ends: the peak
// stays within twice the run's UTF-16 size.
TEST_F(MemoryBoundsTest, HoldsARunWithinTwiceItsSize) {
  for (const char* start : {"", "  \n"}) {
    SCOPED_TRACE(std::string("run starting with '") + start + "'");
    RunLengths factory(withText(xmlfactory::TextRuns::kNonBlank));
    const std::string run = start + std::string(kRun, 'x');
    EXPECT_LT(peakOf(factory, "<Node>" + run + "</Node>"),
              2 * 2 * run.size() + kParserHolds);
    EXPECT_EQ(factory.lengths, std::vector<std::size_t>{run.size()});
  }
}

TEST_F(MemoryBoundsTest, ReadsAStringWhereItLies) {
  NodeFactory factory;
  EXPECT_LT(
      peakOf(factory, "<Node>" + std::string(kRun, 'x') + "</Node>", true),
      kParserHolds);
}

// `count` references to the entity `name`, one after another.
std::string references(const std::string& name, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "&" + name + ";";
  return text;
}

// Once a document declares an entity, what the parser builds before it
// reports a start tag (the values of its attributes, expanded unseen) is
// held near what entities may produce: forty attributes each within the
// total, and one far past a small total, are refused while the parser builds
// them, where it stands.
TEST_F(MemoryBoundsTest, RefusesAttributesWhileTheParserBuildsThem) {
  // b: 256 Ki units, at the ratio's threshold; each attribute three of them.
  std::string many = "<!DOCTYPE Node [<!ENTITY a '" + std::string(1024, 'x') +
                     "'>\n<!ENTITY b '" + references("a", 256) + "'>]>\n<Node";
  for (int i = 0; i < 40; ++i) {
    many += "\n a" + std::to_string(i) + "='" + references("b", 3) + "'";
  }
  many += "/>";
  const std::string one = "<!DOCTYPE Node [<!ENTITY a '" +
                          std::string(100, 'x') + "'>]>\n<Node name='" +
                          references("a", 2600) + "'/>";
  struct Probe {
    const char* name;
    std::uint64_t total;
    const std::string& document;
    const char* where;
    std::size_t peak;
  };
  const Probe probes[] = {
      {"forty attributes", 1 << 20, many, "8:16", 10 * kMiB},
      {"one attribute past a small total", 1000, one, "2:3949", kMiB},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    NodeFactory factory(xmlfactory::FactoryOptions()
                            .withEntities(xmlfactory::Entities::kExpand)
                            .withMaxEntityBytes(probe.total)
                            .withEntityRatioThreshold(1 << 18));
    std::string outcome;
    EXPECT_LT(peakOf(factory, probe.document, false, &outcome), probe.peak);
    EXPECT_EQ(outcome, "doc.xml:" + std::string(probe.where) +
                           ": entity-expansion: Entity expansion too large. "
                           ": limit=" +
                           std::to_string(probe.total));
  }
}

// Documents that fail in every way, including the ones on which the parser
// loses blocks of memory, and one that succeeds with a DTD.
const char* const kDocuments[] = {
    "<!DOCTYPE Node [\n<!ELEMENT Node ((#PCDATA))>]><Node/>",
    "<Node><Node/><Unknown/></Node>",
    "<Node><Boom/></Node>",
    "<Node><Exhausted/></Node>",
    "<Node></Nope>",
    "<!DOCTYPE Node [<!ENTITY e 'x'>]><Node/>",
    ("<!DOCTYPE Node [<!ELEMENT Node ANY><!ATTLIST Node name CDATA 'd'>]>"
     "<Node><Node/></Node>"),
};

// Adopts each child and records nothing.
class Adopting : public NodeFactory {
 public:
  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    parent->children.push_back(std::move(child));
  }
};

// A factory that has built a thousand times holds what it held after
// building once: a reader kept between builds, and one replaced after a
// failure, gather nothing.
TEST_F(MemoryBoundsTest, BuildsLeaveNothingBehind) {
  for (const char* document : kDocuments) {
    SCOPED_TRACE(document);
    Adopting factory;
    const auto buildOnce = [&] {
      try {
        factory.createFromString(document);
      } catch (const std::exception&) {
      }
    };
    buildOnce();
    const std::size_t afterOne = liveBlocks;
    for (int i = 0; i < 1000; ++i) buildOnce();
    EXPECT_EQ(liveBlocks, afterOne);
  }
}

// The parse's memory refuses a size that leaves no room for its own header,
// as the parser's memory refuses any size there is no memory for.
TEST(ParseMemoryTest, RefusesASizeBeyondWhatItCanHold) {
  xmlfactory::detail::ParseMemory memory;
  for (const std::size_t size : {SIZE_MAX, SIZE_MAX - 8, SIZE_MAX - 15}) {
    EXPECT_THROW(memory.allocate(size), xercesc::OutOfMemoryException);
  }
}

// The DTD's declarations are not checked when the external DTD is ignored:
// a content model that would compile to 2^16 states is never compiled.
TEST_F(MemoryBoundsTest, CompilesNoContentModelWhenTheDtdIsIgnored) {
  NodeFactory factory(xmlfactory::FactoryOptions().withExternalDtd(
      xmlfactory::ExternalDtd::kIgnore));
  std::string model = "((Node|b)*,Node";
  for (int i = 0; i < 16; ++i) model += ",(Node|b)";
  EXPECT_LT(peakOf(factory, "<!DOCTYPE Node SYSTEM 'n.dtd' [<!ELEMENT Node " +
                                model + ")>]><Node><Node/></Node>"),
            kMiB);
}

// An ignored external DTD costs what the default costs on the same internal
// subset, however large: a mixed content model of 40,000 names and an
// enumeration of 63,000 values are read as they are without the option,
// with the same blocks allocated (and two more for the ids of a DTD named)
// and as much held at once, to the allocator's rounding.
TEST_F(MemoryBoundsTest, ReadsAnInternalSubsetAsWithoutTheOption) {
  std::string mixed = "<!ELEMENT Node (#PCDATA";
  for (int i = 0; i < 40000; ++i) mixed += "|a" + std::to_string(i);
  mixed += ")*>";
  std::string enumeration = "<!ATTLIST Node kind (v0";
  for (int i = 1; i < 63000; ++i) enumeration += "|v" + std::to_string(i);
  enumeration += ") 'v62999'>";
  NodeFactory strict;
  NodeFactory ignoring(xmlfactory::FactoryOptions().withExternalDtd(
      xmlfactory::ExternalDtd::kIgnore));
  // What a build of `document` by `factory` held at once and, in `blocks`,
  // allocated, once the factory has built it before and sized its buffers.
  const auto costOf = [this](NodeFactory& factory, const std::string& document,
                             std::size_t& blocks) {
    peakOf(factory, document);
    return peakOf(factory, document, false, nullptr, &blocks);
  };
  for (const std::string& subset : {mixed, enumeration}) {
    std::size_t blocks = 0;
    const std::size_t peak =
        costOf(strict, "<!DOCTYPE Node [" + subset + "]><Node/>", blocks);
    for (const char* dtd : {"", "SYSTEM 'n.dtd' "}) {
      SCOPED_TRACE(dtd + subset.substr(0, 24));
      std::size_t ignored = 0;
      EXPECT_LE(costOf(ignoring,
                       std::string("<!DOCTYPE Node ") + dtd + "[" + subset +
                           "]><Node/>",
                       ignored),
                peak + peak / 100);
      EXPECT_EQ(ignored, blocks + (*dtd != '\0' ? 2 : 0));
    }
  }
}

}  // namespace
