#ifndef XMLFACTORY_CREATOR_USING_XML_H_
#define XMLFACTORY_CREATOR_USING_XML_H_

#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/creator.h>

namespace xmlfactory {

/// A creator keyed by an XML element name that reads the element's attributes.
template <class Product>
class CreatorUsingXml
    : public Creator<Product, const XMLCh*, xercesc::Attributes> {};

}  // namespace xmlfactory

#endif  // XMLFACTORY_CREATOR_USING_XML_H_
