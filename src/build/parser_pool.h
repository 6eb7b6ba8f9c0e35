#ifndef XMLFACTORY_BUILD_PARSER_POOL_H_
#define XMLFACTORY_BUILD_PARSER_POOL_H_

#include <xmlfactory/src/build/relay.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/reader.h>
#include <xmlfactory/factory_options.h>

namespace xmlfactory {
namespace detail {

// The readers of the builds of a core, one for each level of nesting that
// a build has reached, kept between builds.
class ParserPool {
 public:
  // A reader and what it uses, declared in this order so that the reader
  // goes first.
  struct Parser {
    Parser(BuildCore& core, bool ignoreExternalDtd)
        : relay(core),
          reader(makeReader(memory, securityManager, relay, kAllGuards, &relay,
                            ignoreExternalDtd)) {}
    ParseMemory memory;
    xercesc::SecurityManager securityManager;
    Relay relay;
    // Whether a parse read a DOCTYPE: the declarations it made are
    // destroyed by code that allocates and cannot say that it ran out.
    bool readDtd = false;
    std::unique_ptr<xercesc::SAX2XMLReader> reader;
  };

  // The largest block that a parse which expands entities may take: the
  // most they may produce, as UTF-16, and room besides.
  static constexpr std::size_t blockLimit(std::uint64_t units) {
    const std::uint64_t most = (SIZE_MAX - (std::size_t{1} << 20)) / 2;
    return static_cast<std::size_t>(units < most ? units : most) * 2 +
           (std::size_t{1} << 20);
  }

  // What a parse that expands entities may come to hold between two start
  // tags, past what it held at the first: four times the most they may
  // produce, as UTF-16 (a value is built, normalized and copied), eight
  // times the document's `bytes` (its own markup, built whole) and 256 KiB
  // for each reader of a reference, `depth` of them at most, and one more.
  static constexpr std::size_t growthLimit(std::uint64_t units,
                                           std::uint64_t bytes,
                                           std::uint64_t depth) {
    // Each term at most 2^58, so that their sum cannot wrap.
    const auto scaled = [](std::uint64_t n, std::uint64_t scale) {
      const std::uint64_t most = (std::uint64_t{1} << 58) / scale;
      return (n < most ? n : most) * scale;
    };
    const std::uint64_t sum = scaled(units, 8) + scaled(bytes, 8) +
                              scaled(depth, 1 << 18) + (1 << 18);
    return sum < SIZE_MAX ? static_cast<std::size_t>(sum) : SIZE_MAX;
  }

  // The readers of `core`, made as `options` say.
  ParserPool(BuildCore& core, const FactoryOptions& options)
      : core_(core),
        ignoreExternalDtd_(options.externalDtd == ExternalDtd::kIgnore) {}
  ParserPool(const ParserPool&) = delete;
  ParserPool& operator=(const ParserPool&) = delete;

  // After the parser library has been terminated, a reader can no longer
  // be destroyed: it is abandoned, and its memory freed whole.
  ~ParserPool() {
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) abandon();
  }

  // The reader for builds at `level`, made when first needed.
  Parser& at(std::size_t level) {
    if (parsers_.size() <= level) parsers_.resize(level + 1);
    if (!parsers_[level]) {
      parsers_[level] = std::make_unique<Parser>(core_, ignoreExternalDtd_);
    }
    return *parsers_[level];
  }

  // Keeps the reader at `level` for the next build after a parse that
  // `succeeded` and read no DOCTYPE. Otherwise the reader is destroyed, as
  // a failed parse may leave it in any state, holding blocks the parser
  // lost; the declarations of a DOCTYPE are let go first and freed whole
  // with its memory, since destroying them allocates where running out of
  // memory would end the process, here or at the reader's next parse.
  void release(std::size_t level, bool succeeded) noexcept {
    if (level >= parsers_.size() || !parsers_[level]) return;
    Parser& parser = *parsers_[level];
    if (succeeded && !parser.readDtd) return;
    if (parser.readDtd && !orphanDeclarations(*parser.reader)) {
      static_cast<void>(parser.reader.release());
    }
    parsers_[level].reset();
  }

  // Lets go of the readers without destroying them, which needs the parser
  // library, and frees their memory whole.
  void abandon() noexcept {
    for (auto& parser : parsers_) {
      if (parser) static_cast<void>(parser->reader.release());
    }
    parsers_.clear();
  }

 private:
  BuildCore& core_;
  bool ignoreExternalDtd_;
  std::vector<std::unique_ptr<Parser>> parsers_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_PARSER_POOL_H_
