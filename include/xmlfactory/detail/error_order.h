#ifndef XMLFACTORY_DETAIL_ERROR_ORDER_H_
#define XMLFACTORY_DETAIL_ERROR_ORDER_H_

#include <string>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>

namespace xmlfactory {
namespace detail {

// Puts the errors that `error` lists in the order of their places in
// `document`, the document of the build that failed (an error of a build
// started within it at the place that started it), and makes the first of
// them the error. An element's `finish` places its error at the element's
// start, but raises it after the errors within the element; this puts it
// before them. The order is stable. An error with no place in `document`
// (one placed in another, or nowhere) stays after the errors raised before
// it: it takes the furthest place that they reached.
XMLFACTORY_API void inDocumentOrder(CreateError& error,
                                    const std::string& document);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/error_order.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ERROR_ORDER_H_
