#ifndef XMLFACTORY_RELAX_NG_WRITER_H_
#define XMLFACTORY_RELAX_NG_WRITER_H_

#include <string>

#include <xmlfactory/config.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

/// Writes a RELAX NG grammar, in its XML syntax, that takes the documents
/// whose elements a factory takes, as `vocabulary` (the factory's own)
/// describes them: every element may be the root; a declared one has its
/// attributes with their types and defaults, those of other namespaces
/// untyped beside them, and the text and children it takes; an undeclared
/// one takes any attribute, text and element of the vocabulary. With no
/// element, it takes no document.
/// @throws std::invalid_argument for a key with a prefix (under
///   `ElementKey::kQualifiedName`), one that names no element, or an
///   attribute name that no attribute can have.
XMLFACTORY_API std::string writeRelaxNg(const Vocabulary& vocabulary);

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/relax_ng_writer.cpp>
#endif

#endif  // XMLFACTORY_RELAX_NG_WRITER_H_
