#ifndef XMLFACTORY_FACTORY_OPTIONS_H_
#define XMLFACTORY_FACTORY_OPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xmlfactory {

/// How an XML-driven factory names the key of an element.
enum class ElementKey {
  /// The name as written, prefix included: `s:Group`.
  kQualifiedName,
  /// The namespace URI and the local name in Clark notation:
  /// `{urn:example:scene}Group`, or `Group` for an element in no namespace.
  kNamespace,
};

/// Which runs of an element's text an XML-driven factory gathers for
/// `addText`.
enum class TextRuns {
  /// None: no text is held, and `addText` is never called.
  kNone,
  /// Runs that hold more than whitespace (spaces, tabs, line ends).
  kNonBlank,
  /// Every run, whitespace alone included.
  kAll,
};

/// What an XML-driven factory does with an element whose key has no
/// creator.
enum class UnknownElements {
  /// Fails with "Key not found. : key=...".
  kRefuse,
  /// Passes over the element and everything in it: no product is made for
  /// any of them. An unknown root is refused.
  kSkip,
  /// Hands the element to the factory's fallback (`setFallback`), which
  /// makes its product or returns null to pass over it. Without a fallback,
  /// refuses.
  kFallback,
};

/// Whether an XML-driven factory keeps an index of products by id.
enum class Ids {
  /// No index: id attributes are attributes like any other.
  kIgnore,
  /// Every element with an id attribute (`id` or `xml:id`, unless
  /// `setIdAttributes` names others) is indexed; a second element with the
  /// same id is refused.
  kIndex,
};

/// What an XML-driven factory does with a DOCTYPE that names an external DTD,
/// which it never reads.
enum class ExternalDtd {
  /// Fails with "External DTD not allowed. : systemId=...".
  kRefuse,
  /// Goes on without it: the document lacks what the DTD declares (attribute
  /// defaults, entities), and a reference to an entity that the document
  /// does not declare itself fails where it stands.
  kIgnore,
};

/// Whether an XML-driven factory accepts the declarations of internal
/// general entities (`<!ENTITY name "text">`).
enum class Entities {
  /// Fails with "Entity declaration not allowed. : name=...".
  kRefuse,
  /// Declares them and expands their references, within `maxEntityRatio`
  /// and `maxEntityBytes`. Parameter and external entities are refused.
  kExpand,
};

/// What an XML-driven factory that indexes ids does with a second element
/// with the same id.
enum class DuplicateIds {
  /// Fails with "Duplicate id. : id=... first=...".
  kRefuse,
  /// Keeps the first element under the id; each later one is built, not
  /// indexed, and reported as a warning.
  kFirstWins,
};

/// The settings of an XML-driven factory, fixed when it is made. Set each by
/// name: `FactoryOptions().withText(TextRuns::kAll).withMaxErrors(20)`, or in
/// C++20 `FactoryOptions{.text = TextRuns::kAll, .maxErrors = 20}`.
struct FactoryOptions {
  /// How an element names its creator.
  ElementKey keys = ElementKey::kQualifiedName;
  /// Which runs of text reach `addText`.
  TextRuns text = TextRuns::kNone;
  /// The deepest nesting of elements that a document may have.
  std::size_t maxDepth = 10000;
  /// The deepest nesting of builds, each started from within another.
  std::size_t maxBuilds = 16;
  /// The longest run of text, in UTF-16 code units, that is gathered.
  std::size_t maxTextRun = std::size_t{1} << 26;
  /// What to do with an element that no creator is registered for.
  UnknownElements unknown = UnknownElements::kRefuse;
  /// The most errors of content that a build reports together; at 1, the
  /// first ends the build.
  std::size_t maxErrors = 1;
  /// The most elements that one build reads, those of the documents it
  /// includes counted in.
  std::size_t maxElements = std::size_t{1} << 24;
  /// Whether products are indexed by id, for references and lookups.
  Ids ids = Ids::kIgnore;
  /// The most bytes that the includes of one build read in all; raised to
  /// 64 times what the build has read of the outermost document, when that
  /// is larger.
  std::uint64_t maxIncludeBytes = std::uint64_t{1} << 24;
  /// What to do with a DOCTYPE that names an external DTD.
  ExternalDtd externalDtd = ExternalDtd::kRefuse;
  /// Under `ElementKey::kNamespace`, the namespace of the elements that are
  /// in none, as if the document declared it as its default; empty for
  /// none. The factory keeps a copy.
  std::u16string_view defaultNamespace{};
  /// Whether internal entities may be declared and expanded.
  Entities entities = Entities::kRefuse;
  /// The most that entities may expand a document: the text they produce,
  /// at most this many times the bytes of the document, once they have
  /// produced `entityRatioThreshold` bytes.
  std::uint64_t maxEntityRatio = 100;
  /// The bytes that entities may produce before `maxEntityRatio` holds.
  std::uint64_t entityRatioThreshold = std::uint64_t{1} << 23;
  /// The most UTF-16 code units that entities may produce in one build, its
  /// includes counted in.
  std::uint64_t maxEntityBytes = std::uint64_t{1} << 26;
  /// What to do with a second element with the same id.
  DuplicateIds duplicateIds = DuplicateIds::kRefuse;
  /// Whether an unknown element passed over (`UnknownElements::kSkip`) is
  /// reported as a warning.
  bool warnSkipped = false;
  /// The most warnings that a build keeps; later ones are counted, not
  /// kept.
  std::size_t maxWarnings = 100;

  /// Returns these options with `keys` set to `value`.
  constexpr FactoryOptions withKeys(ElementKey value) const {
    FactoryOptions options = *this;
    options.keys = value;
    return options;
  }
  /// Returns these options with `text` set to `value`.
  constexpr FactoryOptions withText(TextRuns value) const {
    FactoryOptions options = *this;
    options.text = value;
    return options;
  }
  /// Returns these options with `maxDepth` set to `value`.
  constexpr FactoryOptions withMaxDepth(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxDepth = value;
    return options;
  }
  /// Returns these options with `maxBuilds` set to `value`.
  constexpr FactoryOptions withMaxBuilds(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxBuilds = value;
    return options;
  }
  /// Returns these options with `maxTextRun` set to `value`.
  constexpr FactoryOptions withMaxTextRun(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxTextRun = value;
    return options;
  }
  /// Returns these options with `unknown` set to `value`.
  constexpr FactoryOptions withUnknown(UnknownElements value) const {
    FactoryOptions options = *this;
    options.unknown = value;
    return options;
  }
  /// Returns these options with `maxErrors` set to `value`.
  constexpr FactoryOptions withMaxErrors(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxErrors = value;
    return options;
  }
  /// Returns these options with `maxElements` set to `value`.
  constexpr FactoryOptions withMaxElements(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxElements = value;
    return options;
  }
  /// Returns these options with `ids` set to `value`.
  constexpr FactoryOptions withIds(Ids value) const {
    FactoryOptions options = *this;
    options.ids = value;
    return options;
  }
  /// Returns these options with `maxIncludeBytes` set to `value`.
  constexpr FactoryOptions withMaxIncludeBytes(std::uint64_t value) const {
    FactoryOptions options = *this;
    options.maxIncludeBytes = value;
    return options;
  }
  /// Returns these options with `externalDtd` set to `value`.
  constexpr FactoryOptions withExternalDtd(ExternalDtd value) const {
    FactoryOptions options = *this;
    options.externalDtd = value;
    return options;
  }
  /// Returns these options with `defaultNamespace` set to `value`.
  constexpr FactoryOptions withDefaultNamespace(
      std::u16string_view value) const {
    FactoryOptions options = *this;
    options.defaultNamespace = value;
    return options;
  }
  /// Returns these options with `entities` set to `value`.
  constexpr FactoryOptions withEntities(Entities value) const {
    FactoryOptions options = *this;
    options.entities = value;
    return options;
  }
  /// Returns these options with `maxEntityRatio` set to `value`.
  constexpr FactoryOptions withMaxEntityRatio(std::uint64_t value) const {
    FactoryOptions options = *this;
    options.maxEntityRatio = value;
    return options;
  }
  /// Returns these options with `entityRatioThreshold` set to `value`.
  constexpr FactoryOptions withEntityRatioThreshold(std::uint64_t value) const {
    FactoryOptions options = *this;
    options.entityRatioThreshold = value;
    return options;
  }
  /// Returns these options with `maxEntityBytes` set to `value`.
  constexpr FactoryOptions withMaxEntityBytes(std::uint64_t value) const {
    FactoryOptions options = *this;
    options.maxEntityBytes = value;
    return options;
  }
  /// Returns these options with `duplicateIds` set to `value`.
  constexpr FactoryOptions withDuplicateIds(DuplicateIds value) const {
    FactoryOptions options = *this;
    options.duplicateIds = value;
    return options;
  }
  /// Returns these options with `warnSkipped` set to `value`.
  constexpr FactoryOptions withWarnSkipped(bool value) const {
    FactoryOptions options = *this;
    options.warnSkipped = value;
    return options;
  }
  /// Returns these options with `maxWarnings` set to `value`.
  constexpr FactoryOptions withMaxWarnings(std::size_t value) const {
    FactoryOptions options = *this;
    options.maxWarnings = value;
    return options;
  }
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_OPTIONS_H_
