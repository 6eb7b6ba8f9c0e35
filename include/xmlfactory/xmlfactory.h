#ifndef XMLFACTORY_XMLFACTORY_H_
#define XMLFACTORY_XMLFACTORY_H_

// Everything a vocabulary needs, in one header.
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/element_declaration.h>
#include <xmlfactory/element_of.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/included.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/place.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/tree.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/version.h>
#include <xmlfactory/vocabulary.h>

#endif  // XMLFACTORY_XMLFACTORY_H_
