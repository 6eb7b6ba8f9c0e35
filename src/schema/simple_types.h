#ifndef XMLFACTORY_SRC_SCHEMA_SIMPLE_TYPES_H_
#define XMLFACTORY_SRC_SCHEMA_SIMPLE_TYPES_H_

// The simple types of an XML Schema, written from the types of attributes.
#include <xmlfactory/src/schema/schema_names.h>
#include <xmlfactory/src/schema/xml_out.h>

#include <string>

#include <xmlfactory/schema_type.h>

namespace xmlfactory {
namespace detail {

// Whether `a` and `b` are the same type.
inline bool sameType(const SchemaType& a, const SchemaType& b) {
  return a.base == b.base && a.minInclusive == b.minInclusive &&
         a.maxInclusive == b.maxInclusive && a.pattern == b.pattern &&
         a.enumeration == b.enumeration && a.alsoAllowed == b.alsoAllowed &&
         a.longestNumber == b.longestNumber;
}

// "xs:" and the name of the built-in type that `type` is, or empty when
// it is narrower.
inline std::string builtInOf(const SchemaType& type) {
  const bool narrowed = !type.minInclusive.empty() ||
                        !type.maxInclusive.empty() || !type.pattern.empty() ||
                        !type.enumeration.empty() ||
                        !type.alsoAllowed.empty() || type.longestNumber != 0;
  return narrowed ? "" : "xs:" + type.base;
}

// Writes `type` as the restriction of its base that its facets make.
inline void writeRestriction(XmlOut& out, const SchemaType& type) {
  if (type.longestNumber != 0 && !type.pattern.empty()) {
    // The patterns of one restriction are alternatives: the length is
    // a restriction of the one with the type's pattern.
    SchemaType patterned = type;
    patterned.longestNumber = 0;
    out.open("xs:restriction");
    out.open("xs:simpleType");
    writeRestriction(out, patterned);
    out.close();
    out.empty("xs:pattern",
              {{"value", numberLengthPattern(type.longestNumber)}});
    out.close();
    return;
  }
  out.open("xs:restriction", {{"base", "xs:" + type.base}});
  const auto facet = [&out](const char* name, const std::string& value) {
    if (!value.empty()) out.empty(name, {{"value", value}});
  };
  facet("xs:minInclusive", type.minInclusive);
  facet("xs:maxInclusive", type.maxInclusive);
  facet("xs:pattern", type.longestNumber != 0
                          ? numberLengthPattern(type.longestNumber)
                          : type.pattern);
  for (const std::string& value : type.enumeration) {
    out.empty("xs:enumeration", {{"value", value}});
  }
  out.close();
}

// Writes `type` as a simple type of its own: a restriction of its base,
// in a union with the values it also allows.
inline void writeSimpleType(XmlOut& out, const SchemaType& type) {
  out.open("xs:simpleType");
  if (type.alsoAllowed.empty()) {
    writeRestriction(out, type);
  } else {
    SchemaType base = type;
    base.alsoAllowed.clear();
    const std::string builtIn = builtInOf(base);
    XmlOut::Attributes members;
    if (!builtIn.empty()) members.emplace_back("memberTypes", builtIn);
    out.open("xs:union", members);
    if (builtIn.empty()) {
      out.open("xs:simpleType");
      writeRestriction(out, base);
      out.close();
    }
    SchemaType tokens;
    tokens.base = "token";
    tokens.enumeration = type.alsoAllowed;
    out.open("xs:simpleType");
    writeRestriction(out, tokens);
    out.close();
    out.close();
  }
  out.close();
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_SRC_SCHEMA_SIMPLE_TYPES_H_
