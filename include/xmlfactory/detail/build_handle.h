#ifndef XMLFACTORY_DETAIL_BUILD_HANDLE_H_
#define XMLFACTORY_DETAIL_BUILD_HANDLE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/tree_ids.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/factory_options.h>

XERCES_CPP_NAMESPACE_BEGIN
class InputSource;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {

class IncludeSource;
class Vocabulary;
struct ElementDescription;

namespace detail {

class BuildCore;
class ProductFace;

// A build's tree: its root, its products by id, and its warnings.
struct BuiltTree {
  OwnedProduct root;
  TreeIds ids;
  std::vector<CreateError> warnings;
  std::size_t warningsNotKept = 0;
};

// What the typed face of a factory reaches of the build core, which is
// compiled once: the core is held here, and each call goes to it. See the
// core's own header (src/build/build_core.h) for what each call does.
class XMLFACTORY_API BuildHandle {
 public:
  // Builds for the factory whose face is `face`, with `options`.
  // @throws std::invalid_argument for a default namespace without namespace
  //   keys.
  BuildHandle(ProductFace& face, const FactoryOptions& options);
  BuildHandle(const BuildHandle&) = delete;
  BuildHandle& operator=(const BuildHandle&) = delete;
  ~BuildHandle();

  // The options the factory was made with, as the core keeps them.
  const FactoryOptions& options() const noexcept { return *options_; }

  // Whether a build is under way.
  bool building() const noexcept;

  // Builds the local file `fileName`; its ids go to `keep`, when given.
  OwnedProduct createFile(const char* fileName, IdMap* keep);

  // Builds the document that `input` supplies, as `createFile` does.
  OwnedProduct createSource(const xercesc::InputSource& input, IdMap* keep);

  // Builds the document held in `text`, as `createFile` does.
  OwnedProduct createString(std::string_view text, const char* name,
                            IdMap* keep);

  // Runs `make`, which builds with the index it is given kept, and returns
  // the tree.
  // @throws std::logic_error when the options do not ask for ids.
  BuiltTree createTree(FunctionRef<OwnedProduct(IdMap*)> make);

  // Builds the document that the innermost build includes as `href`.
  IncludedRoot include(std::u16string_view href);

  // Keeps a reference of the innermost build to `id`, as `wanted` says.
  void refer(std::u16string_view id, Wanted wanted);

  // Keeps the warning `message` of the innermost build, placed where the
  // parser stands.
  void warn(std::string_view message);

  // The warnings of the outermost build under way, or of the last one, and
  // how many were not kept.
  const std::vector<CreateError>& warnings() const noexcept;
  std::size_t warningsNotKept() const noexcept;

  // Sets the folder that includes must stay in.
  void setIncludeRoot(const char* root);

  // Sets where includes come from, or the file system for null.
  void setIncludeSource(std::unique_ptr<IncludeSource> source);

  // Sets the names of the attributes that give an element its id.
  void setIdAttributes(std::vector<std::u16string> names);

  // Checks the children and the text of declared elements from now on.
  void checkContent() noexcept;

  // Registers `creator` (held erased, as a product is) under `key`, which
  // it holds, and enters its element in the vocabulary, as `declared`
  // declares it or as an open one for null: false, and the creator deleted,
  // when one already has the key. A declared element has the build check
  // content from now on.
  // @throws std::invalid_argument when the vocabulary refuses the element.
  bool addCreator(const ElementDescription* declared, const XMLCh* key,
                  OwnedProduct creator);

  // Sets the creator of unknown elements under `UnknownElements::kFallback`
  // (held erased), or none for an empty one.
  // @throws std::logic_error when a build is under way.
  void setFallback(OwnedProduct creator);

  // The elements of the creators registered.
  const Vocabulary& vocabulary() const noexcept;

 private:
  std::unique_ptr<BuildCore> core_;
  const FactoryOptions* options_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/build_handle.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_BUILD_HANDLE_H_
