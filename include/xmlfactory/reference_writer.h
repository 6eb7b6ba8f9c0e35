#ifndef XMLFACTORY_REFERENCE_WRITER_H_
#define XMLFACTORY_REFERENCE_WRITER_H_

#include <string>

#include <xmlfactory/config.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

/// Writes the elements of `vocabulary` as a Markdown reference page, in key
/// order: for each, a heading of level 2 (the page's title is the caller's
/// to write), its description, a table of its attributes with their types,
/// whether it takes text, and the children it takes; an open element is
/// said to take anything. A key in a namespace is shown by its local name
/// and its namespace. The page is UTF-8: bytes of a description that are
/// no UTF-8, and control characters, are written as U+FFFD.
XMLFACTORY_API std::string writeReference(const Vocabulary& vocabulary);

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/reference_writer.cpp>
#endif

#endif  // XMLFACTORY_REFERENCE_WRITER_H_
