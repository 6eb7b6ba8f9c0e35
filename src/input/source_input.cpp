// Includes opened by the user's include source, and their reads charged.
#include <xmlfactory/src/input/source_input.h>

#include <string_view>
#include <vector>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {
namespace detail {

// Reads another stream, charging what it reads to a budget as
// `DescriptorStream` does. The stream it reads belongs to the input source
// that made both: the parser, out of memory, drops a stream without
// deleting it, and this one's memory goes with the parse's.
class ChargedStream : public xercesc::BinInputStream {
 public:
  ChargedStream(xercesc::BinInputStream& read, ByteBudget& charged)
      : stream(read), budget(charged) {}
  ChargedStream(const ChargedStream&) = delete;
  ChargedStream& operator=(const ChargedStream&) = delete;

  XMLFilePos curPos() const override { return stream.curPos(); }

  XMLSize_t readBytes(XMLByte* const toFill,
                      const XMLSize_t maxToRead) override {
    if (budget.exceeded) throw ByteBudgetExceeded();
    XMLSize_t wanted = maxToRead;
    // One byte more than the budget tells a document that ends there from
    // one that goes on.
    if (budget.remaining < wanted) {
      wanted = static_cast<XMLSize_t>(budget.remaining) + 1;
    }
    XMLSize_t got = stream.readBytes(toFill, wanted);
    if (got > budget.remaining) {
      got = static_cast<XMLSize_t>(budget.remaining);
      budget.exceeded = true;
      if (got == 0) throw ByteBudgetExceeded();
    }
    budget.remaining -= got;
    return got;
  }

  const XMLCh* getContentType() const override {
    return stream.getContentType();
  }

 private:
  xercesc::BinInputStream& stream;
  ByteBudget& budget;
};

// The document of another input source, whose reads are charged to a
// budget; it names the document as that source does.
class ChargedInputSource : public xercesc::InputSource {
 public:
  ChargedInputSource(const xercesc::InputSource& read, ByteBudget& charged,
                     xercesc::MemoryManager* manager)
      : xercesc::InputSource(read.getSystemId(), read.getPublicId(), manager),
        source(read),
        budget(charged) {
    if (read.getEncoding() != nullptr) setEncoding(read.getEncoding());
  }

  ChargedInputSource(const ChargedInputSource&) = delete;
  ChargedInputSource& operator=(const ChargedInputSource&) = delete;
  ~ChargedInputSource() override { delete made; }

  // Makes the stream of the one parse it serves, in the parse's memory.
  xercesc::BinInputStream* makeStream() const override {
    delete made;
    made = source.makeStream();
    if (made == nullptr) return nullptr;
    return new (getMemoryManager()) ChargedStream(*made, budget);
  }

 private:
  const xercesc::InputSource& source;
  ByteBudget& budget;
  // The stream of `source`, kept until the parse is over.
  mutable xercesc::BinInputStream* made = nullptr;
};

XMLFACTORY_INLINE SourceDocument openFromSource(
    IncludeSource& source, const std::vector<const DocumentIdentity*>& chain,
    std::u16string_view href) {
  const auto knownAs = [](const DocumentIdentity& document) -> const auto& {
    return document.source.empty() ? document.name : document.source;
  };
  SourceDocument opened = source.open(knownAs(*chain.front()), href);
  if (!opened.input) {
    throw CreateError(
        (Message("Include not found. : href=").path(toUtf8(href))).str(),
        CreateError::Kind::kIncludeNotFound);
  }
  for (const DocumentIdentity* open : chain) {
    if (knownAs(*open) == opened.identity) {
      throw CreateError(
          (Message("Include cycle. : file=").path(opened.name)).str(),
          CreateError::Kind::kIncludeCycle);
    }
  }
  return opened;
}

XMLFACTORY_INLINE void parseCharged(xercesc::SAX2XMLReader& reader,
                                    xercesc::MemoryManager& memory,
                                    const xercesc::InputSource& input,
                                    ByteBudget& budget) {
  const ChargedInputSource charged(input, budget, &memory);
  try {
    reader.parse(charged);
  } catch (const ByteBudgetExceeded&) {
    throw CreateError(
        (Message("Includes too large. : limit=") << budget.limit).str(),
        CreateError::Kind::kIncludesTooLarge);
  }
}

}  // namespace detail
}  // namespace xmlfactory
