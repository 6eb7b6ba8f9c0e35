// The typed face's calls, each handed to the build core.
#include <xmlfactory/src/build/build_core.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/detail/build_handle.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// Members are initialised in the order the class declares them, so core_ has to be declared ahead
// of options_, which points into what the core holds.
XMLFACTORY_INLINE BuildHandle::BuildHandle(ProductFace& face,
                                           const FactoryOptions& options)
    : core_(std::make_unique<BuildCore>(face, options)),
      options_(&core_->options()) {}

// Defaulted here, where build_core.h is included, because deleting the core needs its complete
// type.
XMLFACTORY_INLINE BuildHandle::~BuildHandle() = default;

XMLFACTORY_INLINE bool BuildHandle::building() const noexcept {
  return core_->building();
}

// A non-null `keep` receives the build's ids only once the build has succeeded; when the call
// throws, the map is left as it was.
XMLFACTORY_INLINE OwnedProduct BuildHandle::createFile(const char* fileName,
                                                       IdMap* keep) {
  return core_->createFile(fileName, keep);
}

XMLFACTORY_INLINE OwnedProduct
BuildHandle::createSource(const xercesc::InputSource& input, IdMap* keep) {
  return core_->createSource(input, keep);
}

// The text is parsed in place, so it must stay alive until the call returns. `name` becomes the
// document's name and must not be null.
XMLFACTORY_INLINE OwnedProduct BuildHandle::createString(std::string_view text,
                                                         const char* name,
                                                         IdMap* keep) {
  return core_->createString(text, name, keep);
}

// `make` has to hand the map it is given to the build it runs, or the tree comes back without its
// ids. With ids off this throws std::logic_error before `make` is called.
XMLFACTORY_INLINE BuiltTree
BuildHandle::createTree(FunctionRef<OwnedProduct(IdMap*)> make) {
  return core_->createTree(make);
}

XMLFACTORY_INLINE IncludedRoot BuildHandle::include(std::u16string_view href) {
  return core_->include(href);
}

XMLFACTORY_INLINE void BuildHandle::refer(std::u16string_view id,
                                          Wanted wanted) {
  core_->refer(id, std::move(wanted));
}

XMLFACTORY_INLINE void BuildHandle::warn(std::string_view message) {
  core_->warn(message, 0, 0);
}

// The list belongs to the core and is restarted by the next outermost build, so a caller that
// needs it longer copies it.
XMLFACTORY_INLINE const std::vector<CreateError>& BuildHandle::warnings()
    const noexcept {
  return core_->warningList().kept();
}

XMLFACTORY_INLINE std::size_t BuildHandle::warningsNotKept() const noexcept {
  return core_->warningList().notKept();
}

XMLFACTORY_INLINE void BuildHandle::setIncludeRoot(const char* root) {
  core_->setIncludeRoot(root);
}

XMLFACTORY_INLINE void BuildHandle::setIncludeSource(
    std::unique_ptr<IncludeSource> source) {
  core_->setIncludeSource(std::move(source));
}

XMLFACTORY_INLINE void BuildHandle::setIdAttributes(
    std::vector<std::u16string> names) {
  core_->idNames = std::move(names);
}

XMLFACTORY_INLINE void BuildHandle::checkContent() noexcept {
  core_->checkContent();
}

XMLFACTORY_INLINE bool BuildHandle::addCreator(
    const ElementDescription* declared, const XMLCh* key,
    OwnedProduct creator) {
  // Only a declared element brings a content rule to check against; a creator added by key alone
  // leaves the checking as it is.
  if (declared != nullptr) checkContent();
  return core_->creators.add(declared, key, std::move(creator));
}

XMLFACTORY_INLINE void BuildHandle::setFallback(OwnedProduct creator) {
  // The throw comes before the assignment, so the earlier fallback stays in place for the build
  // that is running.
  if (building()) {
    throw std::logic_error("setFallback: a build is under way");
  }
  core_->creators.fallback = std::move(creator);
}

XMLFACTORY_INLINE const Vocabulary& BuildHandle::vocabulary() const noexcept {
  return core_->creators.vocabulary();
}

}  // namespace detail
}  // namespace xmlfactory
