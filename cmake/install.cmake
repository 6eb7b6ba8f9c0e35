# Install rules and the Debian packages. Two components: "dev" is the
# library (headers, the sources that the header-only form includes, the
# compiled library, CMake package, pkg-config file, licence); "program" is
# the widgets program and its manual page.
include(CMakePackageConfigHelpers)

set(XMLFACTORY_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/xmlfactory)
set(XMLFACTORY_DEB_DOC_DEV ${CMAKE_INSTALL_DATADIR}/doc/libxmlfactory-dev)
set(XMLFACTORY_DEB_DOC_PROGRAM ${CMAKE_INSTALL_DATADIR}/doc/widgets)
option(XMLFACTORY_DEBIAN_LAYOUT
       "Install the licence and changelog where Debian packages keep them" OFF)

install(DIRECTORY include/xmlfactory TYPE INCLUDE COMPONENT dev)
install(DIRECTORY src/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/xmlfactory/src COMPONENT dev)
install(TARGETS xmlfactory xmlfactory_header_only EXPORT xmlfactoryTargets
        COMPONENT dev)
install(EXPORT xmlfactoryTargets NAMESPACE xmlfactory::
        DESTINATION ${XMLFACTORY_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/xmlfactoryConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfig.cmake
  INSTALL_DESTINATION ${XMLFACTORY_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfigVersion.cmake
        DESTINATION ${XMLFACTORY_CMAKE_DIR} COMPONENT dev)
# The pkg-config file lies beside the library, and finds the prefix from
# where it lies.
if(XMLFACTORY_HEADER_ONLY)
  set(XMLFACTORY_PC_DIR ${CMAKE_INSTALL_DATADIR}/pkgconfig)
  set(XMLFACTORY_PC_CFLAGS
      "-DXMLFACTORY_HEADER_ONLY -I\${includedir}/xmlfactory/src")
  set(XMLFACTORY_PC_LIBS "")
else()
  set(XMLFACTORY_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set(XMLFACTORY_PC_CFLAGS "")
  set(XMLFACTORY_PC_LIBS "-L\${libdir} -lxmlfactory")
endif()
file(RELATIVE_PATH XMLFACTORY_PC_PREFIX /${XMLFACTORY_PC_DIR} /)
string(REGEX REPLACE "/$" "" XMLFACTORY_PC_PREFIX "${XMLFACTORY_PC_PREFIX}")
configure_file(cmake/xmlfactory.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/xmlfactory.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/xmlfactory.pc
        DESTINATION ${XMLFACTORY_PC_DIR} COMPONENT dev)

if(XMLFACTORY_PROGRAM)
  install(TARGETS widgets COMPONENT program)
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/widgets.1.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/widgets.1
            > ${man_page}
    DEPENDS packaging/widgets.1)
  add_custom_target(man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT program)
endif()

if(NOT XMLFACTORY_DEBIAN_LAYOUT)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)
else()
  # Debian keeps the licence as "copyright" and the changelog gzipped, in a
  # folder named after each package.
  file(READ LICENSE license)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
       "xmlfactory ${PROJECT_VERSION}: the xmlfactory library and the widgets "
       "program.\n\nLicense: MIT\n\n${license}")
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
            > ${changelog}
    DEPENDS packaging/changelog)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog})
  foreach(component dev program)
    string(TOUPPER ${component} upper)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${changelog}
            DESTINATION ${XMLFACTORY_DEB_DOC_${upper}} COMPONENT ${component})
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xmlfactory)
set(CPACK_PACKAGE_VENDOR "xmlfactory developers")
set(CPACK_PACKAGE_CONTACT "xmlfactory developers <xmlfactory@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dev program)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE xmlfactory)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libxmlfactory-dev)
if(XMLFACTORY_HEADER_ONLY)
  set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libxerces-c-dev (>= 3.2)")
# Each component's description begins with its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"key-driven object factory that builds object trees from XML
xmlfactory is a C++17 library on the Xerces-C SAX2 parser.
Creators are registered under keys; the XML-driven factory turns each
element of a document into a product made by the creator registered under
the element's name, from the element's attributes, and nested elements
into nested products.

This package holds the headers, the static library, the CMake package and
the pkg-config file.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME widgets)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
"prints the widget tree described by widgets.xml
widgets reads widgets.xml from the current directory, builds a tree of
windows and text labels from it with the xmlfactory library, and prints
the tree one line per widget, indented with tabs.")
include(CPack)
