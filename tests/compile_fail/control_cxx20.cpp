// std: c++20
// Compiles: in C++20 the options are set by designated initializers too.
#include <xmlfactory/factory_options.h>

using xmlfactory::FactoryOptions;

constexpr FactoryOptions kOptions{.text = xmlfactory::TextRuns::kAll,
                                  .maxErrors = 20,
                                  .ids = xmlfactory::Ids::kIndex};
static_assert(kOptions.text == xmlfactory::TextRuns::kAll);
static_assert(kOptions.maxErrors == 20);
static_assert(kOptions.ids == xmlfactory::Ids::kIndex);
static_assert(kOptions.maxDepth == FactoryOptions().maxDepth);
static_assert(kOptions.unknown == FactoryOptions().unknown);
static_assert(FactoryOptions{.maxIncludeBytes = 8}.withMaxErrors(2).maxErrors ==
              2);
