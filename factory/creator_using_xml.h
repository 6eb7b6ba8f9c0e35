#ifndef FACTORY_CREATOR_USING_XML_H_
#define FACTORY_CREATOR_USING_XML_H_

#include <xercesc/sax2/Attributes.hpp>

#include "factory/creator.h"

/// A creator keyed by an XML element name that reads the element's attributes.
template <class Product>
class CreatorUsingXml
    : public Creator<Product, const XMLCh*, xercesc::Attributes> {};

#endif  // FACTORY_CREATOR_USING_XML_H_
