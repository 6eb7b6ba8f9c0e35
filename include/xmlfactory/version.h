#ifndef XMLFACTORY_VERSION_H_
#define XMLFACTORY_VERSION_H_

// The build reads the package version from these three lines.
/// The major version: a change of it may break code that uses the library.
#define XMLFACTORY_VERSION_MAJOR 3
/// The minor version: a change of it adds features and breaks nothing.
#define XMLFACTORY_VERSION_MINOR 0
/// The patch version: a change of it only mends faults.
#define XMLFACTORY_VERSION_PATCH 0

/// The version as text, "MAJOR.MINOR.PATCH".
#define XMLFACTORY_VERSION_STRING "3.0.0"

#endif  // XMLFACTORY_VERSION_H_
