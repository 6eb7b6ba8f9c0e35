#ifndef XMLFACTORY_DETAIL_SOURCE_INPUT_H_
#define XMLFACTORY_DETAIL_SOURCE_INPUT_H_

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xmlfactory/detail/descriptor_input.h>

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

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_SOURCE_INPUT_H_
