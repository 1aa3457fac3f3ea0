// SPDX-License-Identifier: GPL-2.0-or-later
// The entry point of the XML module (tunewerk-xml.so on libxml2), shared by
// the module and its loader. The module hands the document to the caller as
// a stream of elements, attributes and text; the caller builds its own
// records, so that no libxml2 type crosses to the program.
#pragma once
#include <cstddef>

// Raised whenever an entry point or a callback changes, so that a module
// left from another build is refused rather than misread.
constexpr int kXmlModuleVersion = 1;

// The deepest nesting of elements a document may have.
constexpr int kXmlMaxDepth = 64;

extern "C" {
// attributes: count triples of (local name, namespace URI or "", value),
// each a NUL-terminated UTF-8 string.
typedef void (*TunewerkXmlStart)(void* context, const char* localName, const char* namespaceUri,
                                 int count, const char* const* attributes);
typedef void (*TunewerkXmlEnd)(void* context);
typedef void (*TunewerkXmlText)(void* context, const char* text, size_t length);

struct TunewerkXmlHandlers {
  TunewerkXmlStart start;
  TunewerkXmlEnd end;
  TunewerkXmlText text;
};

int TunewerkXmlModuleVersion();
// 0 when the whole document was read; otherwise a message in error (with
// the line where the reading stopped). A document type declaration is
// refused before its internal subset is read, so that no entity is ever
// declared, expanded or fetched; nothing is read from the network.
int TunewerkReadXml(const unsigned char* bytes, size_t size, const TunewerkXmlHandlers* handlers,
                    void* context, char* error, size_t errorSize);
}
