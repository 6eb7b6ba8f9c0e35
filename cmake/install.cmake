# Install rules and the Debian packages. Three components: "lib" is the
# shared library and its SONAME link; "dev" is what a build against the
# library needs (headers, the sources that the header-only form includes,
# the static library, the shared library's link, CMake package, pkg-config
# files, licence); "program" is the widgets program and its manual page.
include(CMakePackageConfigHelpers)

set(XMLFACTORY_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/xmlfactory)
set(XMLFACTORY_LIB_PACKAGE libxmlfactory${PROJECT_VERSION_MAJOR})
set(XMLFACTORY_DEB_DOC_LIB ${CMAKE_INSTALL_DATADIR}/doc/${XMLFACTORY_LIB_PACKAGE})
set(XMLFACTORY_DEB_DOC_DEV ${CMAKE_INSTALL_DATADIR}/doc/libxmlfactory-dev)
set(XMLFACTORY_DEB_DOC_PROGRAM ${CMAKE_INSTALL_DATADIR}/doc/widgets)
option(XMLFACTORY_DEBIAN_LAYOUT
       "Install as the Debian packages do (licence, changelog, static library)"
       OFF)

get_target_property(xmlfactory_type xmlfactory TYPE)
set(xmlfactory_forms header_only)
if(xmlfactory_type STREQUAL "SHARED_LIBRARY")
  list(APPEND xmlfactory_forms shared)
  if(XMLFACTORY_DEBIAN_LAYOUT)
    # libxmlfactory-dev holds the static library too: the same sources and
    # settings as the shared one, built again.
    get_target_property(xmlfactory_target_sources xmlfactory SOURCES)
    add_library(xmlfactory_static STATIC ${xmlfactory_target_sources})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
        COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS
        COMPILE_FEATURES INTERFACE_COMPILE_FEATURES LINK_LIBRARIES
        INTERFACE_LINK_LIBRARIES CXX_VISIBILITY_PRESET
        VISIBILITY_INLINES_HIDDEN POSITION_INDEPENDENT_CODE)
      get_target_property(value xmlfactory ${property})
      if(value)
        set_property(TARGET xmlfactory_static PROPERTY ${property} "${value}")
      endif()
    endforeach()
    set_target_properties(xmlfactory_static PROPERTIES
      OUTPUT_NAME xmlfactory EXPORT_NAME static)
    list(APPEND xmlfactory_forms static)
  endif()
elseif(xmlfactory_type STREQUAL "STATIC_LIBRARY")
  list(APPEND xmlfactory_forms static)
endif()

install(DIRECTORY include/xmlfactory TYPE INCLUDE COMPONENT dev)
install(DIRECTORY src/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/xmlfactory/src COMPONENT dev)
# Each form has its own export set, so that forms built apart can be
# installed into one prefix; the package's config file loads those it finds.
# The header-only build exports no target of its own: its
# xmlfactory::xmlfactory is xmlfactory::header_only.
if(NOT xmlfactory_type STREQUAL "INTERFACE_LIBRARY")
  set(xmlfactory_form shared)
  if(xmlfactory_type STREQUAL "STATIC_LIBRARY")
    set(xmlfactory_form static)
  endif()
  set_target_properties(xmlfactory PROPERTIES EXPORT_NAME ${xmlfactory_form})
  install(TARGETS xmlfactory EXPORT xmlfactory-${xmlfactory_form}
          LIBRARY COMPONENT lib NAMELINK_COMPONENT dev
          ARCHIVE COMPONENT dev)
endif()
if(TARGET xmlfactory_static)
  install(TARGETS xmlfactory_static EXPORT xmlfactory-static
          ARCHIVE COMPONENT dev)
endif()
install(TARGETS xmlfactory_header_only EXPORT xmlfactory-header_only
        COMPONENT dev)
foreach(form IN LISTS xmlfactory_forms)
  install(EXPORT xmlfactory-${form} NAMESPACE xmlfactory::
          FILE xmlfactory-${form}-targets.cmake
          DESTINATION ${XMLFACTORY_CMAKE_DIR} COMPONENT dev)
endforeach()
configure_package_config_file(cmake/xmlfactoryConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfig.cmake
  INSTALL_DESTINATION ${XMLFACTORY_CMAKE_DIR})
# A compiled library is for one architecture; the header-only form for any.
set(xmlfactory_arch)
if(xmlfactory_type STREQUAL "INTERFACE_LIBRARY")
  set(xmlfactory_arch ARCH_INDEPENDENT)
endif()
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ${xmlfactory_arch})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/xmlfactoryConfigVersion.cmake
        DESTINATION ${XMLFACTORY_CMAKE_DIR} COMPONENT dev)

# The pkg-config files lie beside the library (the header-only one under
# share/), and find the prefix from where they lie. xmlfactory is the form
# this build made (the shared library where it was built, which -lxmlfactory
# then finds first); xmlfactory-static and xmlfactory-header-only name
# their form.
function(xmlfactory_pkg_config name directory cflags libs)
  set(XMLFACTORY_PC_NAME ${name})
  set(XMLFACTORY_PC_CFLAGS "${cflags}")
  set(XMLFACTORY_PC_LIBS "${libs}")
  # Only a file that names a library says where it lies.
  set(XMLFACTORY_PC_LIBDIR)
  if(libs)
    set(XMLFACTORY_PC_LIBDIR "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  endif()
  file(RELATIVE_PATH XMLFACTORY_PC_PREFIX /${directory} /)
  string(REGEX REPLACE "/$" "" XMLFACTORY_PC_PREFIX "${XMLFACTORY_PC_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/xmlfactory.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${directory} COMPONENT dev)
endfunction()
set(header_only_cflags "-DXMLFACTORY_HEADER_ONLY")
xmlfactory_pkg_config(xmlfactory-header-only ${CMAKE_INSTALL_DATADIR}/pkgconfig
  "${header_only_cflags}" "")
if(xmlfactory_type STREQUAL "INTERFACE_LIBRARY")
  xmlfactory_pkg_config(xmlfactory ${CMAKE_INSTALL_DATADIR}/pkgconfig
    "${header_only_cflags}" "")
else()
  xmlfactory_pkg_config(xmlfactory ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    "" "-L\${libdir} -lxmlfactory")
endif()
if("static" IN_LIST xmlfactory_forms)
  xmlfactory_pkg_config(xmlfactory-static ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    "" "\${libdir}/libxmlfactory.a")
endif()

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
  set(xmlfactory_components dev program)
  if("shared" IN_LIST xmlfactory_forms)
    list(APPEND xmlfactory_components lib)
  endif()
  foreach(component IN LISTS xmlfactory_components)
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
if("shared" IN_LIST xmlfactory_forms)
  list(APPEND CPACK_COMPONENTS_ALL lib)
endif()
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
set(xmlfactory_deb_version
    ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
if("shared" IN_LIST xmlfactory_forms)
  string(PREPEND CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
         "${XMLFACTORY_LIB_PACKAGE} (= ${xmlfactory_deb_version}), ")
  # The shared library's package: its shlibs file names it for the
  # programs linked against it, from this version on (the ABI holds across
  # the minor and patch releases of one major version).
  set(CPACK_DEBIAN_LIB_PACKAGE_NAME ${XMLFACTORY_LIB_PACKAGE})
  set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIB_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # dpkg's ldconfig trigger, instead of the maintainer scripts that CPack
  # would write to call ldconfig (which it leaves out for the names here).
  set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
      ${CMAKE_CURRENT_SOURCE_DIR}/packaging/triggers
      ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-script/postinst
      ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-script/postrm)
  set(CPACK_COMPONENT_LIB_DESCRIPTION
"key-driven object factory that builds object trees from XML (library)
xmlfactory is a C++17 library on the Xerces-C SAX2 parser.
Creators are registered under keys; the XML-driven factory turns each
element of a document into a product made by the creator registered under
the element's name, from the element's attributes, and nested elements
into nested products.

This package holds the shared library.")
endif()
# Each component's description begins with its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"key-driven object factory that builds object trees from XML
xmlfactory is a C++17 library on the Xerces-C SAX2 parser.
Creators are registered under keys; the XML-driven factory turns each
element of a document into a product made by the creator registered under
the element's name, from the element's attributes, and nested elements
into nested products.

This package holds the headers, the static library, the link to the
shared library, the CMake package, the pkg-config files and the sources of
the header-only form.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME widgets)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
if("shared" IN_LIST xmlfactory_forms)
  # widgets links the shared library, which is in no installed package yet:
  # dpkg-shlibdeps finds it in the build, and the dependency is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_CURRENT_BINARY_DIR})
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
      "${XMLFACTORY_LIB_PACKAGE} (>= ${xmlfactory_deb_version})")
endif()
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
"prints the widget tree described by widgets.xml
widgets reads widgets.xml from the current directory, builds a tree of
windows and text labels from it with the xmlfactory library, and prints
the tree one line per widget, indented with tabs.")
include(CPack)
