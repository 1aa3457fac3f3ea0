// SPDX-License-Identifier: GPL-2.0-or-later
// The XML module loaded on first use, and the tree built from what it reads.
#include "exchange/xml_tree.h"

#include "platform/module_loader.h"

namespace exchange {

namespace {

struct Building {
  XmlElement* root;
  std::vector<XmlElement*> open;  // the elements not yet ended, innermost last
};

void Start(void* context, const char* localName, const char* namespaceUri, int count,
           const char* const* attributes) {
  auto& b = *static_cast<Building*>(context);
  XmlElement* element;
  if (b.open.empty()) {
    element = b.root;
  } else {
    b.open.back()->Children.emplace_back();
    element = &b.open.back()->Children.back();
  }
  element->Name = localName;
  element->Namespace = namespaceUri;
  for (int i = 0; i < count; ++i)
    element->Attributes.push_back({attributes[3 * i], attributes[3 * i + 1], attributes[3 * i + 2]});
  b.open.push_back(element);
}

void End(void* context) {
  auto& b = *static_cast<Building*>(context);
  if (!b.open.empty()) b.open.pop_back();
}

void Text(void* context, const char* text, size_t length) {
  auto& b = *static_cast<Building*>(context);
  if (!b.open.empty()) b.open.back()->Text.append(text, length);
}

}  // namespace

const XmlAttribute* XmlElement::Attribute(std::string_view name) const {
  for (const XmlAttribute& a : Attributes)
    if (a.Name == name) return &a;
  return nullptr;
}

const XmlElement* XmlElement::Child(std::string_view name) const {
  for (const XmlElement& c : Children)
    if (c.Name == name) return &c;
  return nullptr;
}

bool BuildXmlTree(ReadXmlFunction read, const std::vector<uint8_t>& bytes, XmlElement& root,
                  std::string& error) {
  root = XmlElement{};
  if (bytes.size() > kXmlMaxBytes) {
    error = "the file has " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(kXmlMaxBytes >> 20) + " MB that is read";
    return false;
  }
  Building building{&root, {}};
  // Children are added while their parent is open: the pointers to open
  // elements stay valid because only the innermost one gains children.
  const TunewerkXmlHandlers handlers{Start, End, Text};
  char message[512] = "";
  if (read(bytes.data(), bytes.size(), &handlers, &building, message, sizeof message) != 0) {
    error = message;
    root = XmlElement{};
    return false;
  }
  return true;
}

bool ReadXmlTree(const std::vector<uint8_t>& bytes, XmlElement& root, std::string& error) {
  using VersionFn = int (*)();
  static const char* const kModule = "tunewerk-xml.so";
  auto version = reinterpret_cast<VersionFn>(
      platform::OpenModuleEntry(kModule, "TunewerkXmlModuleVersion", error));
  if (!version) return false;
  auto read =
      reinterpret_cast<ReadXmlFunction>(platform::OpenModuleEntry(kModule, "TunewerkReadXml", error));
  if (!read) return false;
  if (version() != kXmlModuleVersion) {
    error = std::string("the module ") + kModule + " belongs to another build of the program";
    return false;
  }
  return BuildXmlTree(read, bytes, root, error);
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // As references, so that an attribute keeps them as they are.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // XML 1.0 has no way to write the other control characters.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

}  // namespace exchange
