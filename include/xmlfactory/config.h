#ifndef XMLFACTORY_CONFIG_H_
#define XMLFACTORY_CONFIG_H_

// How the library is built and linked. By default its non-template code is
// compiled once into libxmlfactory, which users link. With
// XMLFACTORY_HEADER_ONLY defined, each header includes the definitions of
// what it declares (the same sources under src/, found through the include
// path), inline, and nothing is linked but Xerces-C.

#ifdef XMLFACTORY_HEADER_ONLY
// Marks a definition of src/: `inline` when the headers hold the sources.
#define XMLFACTORY_INLINE inline
// Marks what the library exports: nothing to export in header-only form.
#define XMLFACTORY_API
#else
#define XMLFACTORY_INLINE
#if defined(__GNUC__) || defined(__clang__)
#define XMLFACTORY_API __attribute__((visibility("default")))
#else
#define XMLFACTORY_API
#endif
#endif

#endif  // XMLFACTORY_CONFIG_H_
