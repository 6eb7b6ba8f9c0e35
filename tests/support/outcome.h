#ifndef TESTS_SUPPORT_OUTCOME_H_
#define TESTS_SUPPORT_OUTCOME_H_

#include <string>

#include <xmlfactory/create_error.h>

// The shape of the tree that `factory` builds from `document` (named "doc"),
// as the product's `shapeOf` writes it, or its errors as formatError writes
// them, joined by " | ".
template <class Factory>
std::string outcome(Factory& factory, const std::string& document) {
  try {
    return shapeOf(*factory.createFromString(document, "doc"));
  } catch (const xmlfactory::CreateError& error) {
    std::string errors;
    for (const xmlfactory::CreateError& each : error.errors()) {
      if (!errors.empty()) errors += " | ";
      errors += xmlfactory::formatError(each);
    }
    return errors;
  }
}

#endif  // TESTS_SUPPORT_OUTCOME_H_
