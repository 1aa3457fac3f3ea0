// SPDX-License-Identifier: GPL-2.0-or-later
// An XML document from outside read into a small tree of elements, through
// the XML module: only elements, their attributes and their text are kept.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/xml_module/xml_module_abi.h"

namespace exchange {

// The largest document read (the limit of a command's input file): a long
// book of twenty thousand holes is about two megabytes.
constexpr size_t kXmlMaxBytes = 16u << 20;

struct XmlAttribute {
  std::string Name;       // local name
  std::string Namespace;  // URI, "" for none
  std::string Value;
};

struct XmlElement {
  std::string Name;       // local name
  std::string Namespace;  // URI
  std::vector<XmlAttribute> Attributes;
  std::string Text;  // the text directly inside, pieces joined
  std::vector<XmlElement> Children;

  // The first attribute of that local name (any namespace); nullptr if none.
  const XmlAttribute* Attribute(std::string_view name) const;
  // The first child of that local name; nullptr if none.
  const XmlElement* Child(std::string_view name) const;
};

using ReadXmlFunction = int (*)(const unsigned char*, size_t, const TunewerkXmlHandlers*, void*,
                                char*, size_t);

// The document in bytes read by `read` (the module's entry) into root;
// false and the reason in error when it is refused or not well-formed.
bool BuildXmlTree(ReadXmlFunction read, const std::vector<uint8_t>& bytes, XmlElement& root,
                  std::string& error);
// The same through the XML module, loaded on first use.
bool ReadXmlTree(const std::vector<uint8_t>& bytes, XmlElement& root, std::string& error);

// Text with the five XML characters written as references, for attribute
// values and element text alike; control characters that XML cannot hold
// are left out.
std::string XmlEscaped(std::string_view text);

}  // namespace exchange
