// SPDX-License-Identifier: GPL-2.0-or-later
// The XML module: libxml2's SAX2 parser under the rules for files from
// outside. No document type is taken (so no entity can be declared: no
// external entity, no entity bomb), no network and no file is ever opened,
// and elements nest at most kXmlMaxDepth deep.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/xml_module/xml_module_abi.h"

namespace {

struct Reading {
  const TunewerkXmlHandlers* handlers;
  void* context;
  xmlParserCtxtPtr parser = nullptr;
  int depth = 0;
  std::string failure;  // set by the first refusal
};

void Refuse(Reading& r, const std::string& why) {
  if (r.failure.empty()) r.failure = why;
  xmlStopParser(r.parser);
}

Reading& Of(void* userData) {
  auto* parser = static_cast<xmlParserCtxtPtr>(userData);
  return *static_cast<Reading*>(parser->_private);
}

std::string AtLine(xmlParserCtxtPtr parser) {
  return "line " + std::to_string(xmlSAX2GetLineNumber(parser));
}

void StartElement(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar* uri,
                  int, const xmlChar**, int count, int, const xmlChar** attributes) {
  Reading& r = Of(userData);
  if (!r.failure.empty()) return;
  if (++r.depth > kXmlMaxDepth) {
    Refuse(r, AtLine(r.parser) + ": elements nest deeper than " + std::to_string(kXmlMaxDepth));
    return;
  }
  // libxml2 gives each attribute as local name, prefix, URI, value start and
  // value end; the program takes NUL-terminated strings.
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(count) * 3);
  for (int i = 0; i < count; ++i) {
    const xmlChar* const* a = attributes + 5 * i;
    texts.emplace_back(reinterpret_cast<const char*>(a[0]));
    texts.emplace_back(a[2] ? reinterpret_cast<const char*>(a[2]) : "");
    texts.emplace_back(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
  }
  std::vector<const char*> pointers;
  pointers.reserve(texts.size());
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  r.handlers->start(r.context, reinterpret_cast<const char*>(localName),
                    uri ? reinterpret_cast<const char*>(uri) : "", count, pointers.data());
}

void EndElement(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
  Reading& r = Of(userData);
  if (!r.failure.empty()) return;
  --r.depth;
  r.handlers->end(r.context);
}

void Characters(void* userData, const xmlChar* text, int length) {
  Reading& r = Of(userData);
  if (!r.failure.empty() || r.depth == 0) return;
  r.handlers->text(r.context, reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

// Called as soon as "<!DOCTYPE name" is read, before any declaration.
void InternalSubset(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
  Reading& r = Of(userData);
  Refuse(r, AtLine(r.parser) +
                ": the document declares a document type (<!DOCTYPE>), which this file never "
                "has; it is not read, so that no entity it declares is fetched or expanded");
}

// No entity but the five of XML itself is known (those libxml2 answers
// before asking).
xmlEntityPtr GetEntity(void*, const xmlChar*) {
  return nullptr;
}

void StructuredError(void* userData, xmlErrorPtr error) {
  if (!error || error->level < XML_ERR_ERROR) return;
  auto* parser = static_cast<xmlParserCtxtPtr>(userData);
  if (!parser || !parser->_private) return;
  Reading& r = *static_cast<Reading*>(parser->_private);
  std::string message = error->message ? error->message : "not well-formed";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  if (r.failure.empty())
    r.failure = "line " + std::to_string(error->line) + ": not well-formed XML (" + message + ")";
}

// Nothing outside the document is ever opened, whatever asks for it.
xmlParserInputPtr NoExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

void Copy(const std::string& text, char* error, size_t errorSize) {
  if (errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", text.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int TunewerkXmlModuleVersion() {
  return kXmlModuleVersion;
}

extern "C" __attribute__((visibility("default"))) int TunewerkReadXml(
    const unsigned char* bytes, size_t size, const TunewerkXmlHandlers* handlers, void* context,
    char* error, size_t errorSize) {
  if (size > static_cast<size_t>(INT_MAX)) {
    Copy("the document is too large to read", error, errorSize);
    return 1;
  }
  xmlSetExternalEntityLoader(NoExternalEntity);
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = StartElement;
  sax.endElementNs = EndElement;
  sax.characters = Characters;
  sax.cdataBlock = Characters;
  sax.internalSubset = InternalSubset;
  sax.getEntity = GetEntity;
  sax.serror = StructuredError;

  Reading reading{handlers, context, nullptr, 0, std::string()};
  xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
  if (!parser) {
    Copy("libxml2 could not start a parser", error, errorSize);
    return 1;
  }
  reading.parser = parser;
  parser->_private = &reading;
  // No network, no DTD loading, no default attributes from a DTD; the
  // parser's own limits stay on (no HUGE). Entities are replaced by their
  // text, which can only be the five of XML itself: a document type, where
  // any other would be declared, is refused before it is read.
  xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT);
  // Pushed in pieces, so that a refusal stops the reading where it is.
  constexpr size_t kPiece = 1 << 16;
  size_t at = 0;
  int code = 0;
  do {
    const size_t piece = std::min(kPiece, size - at);
    const bool last = at + piece == size;
    code = xmlParseChunk(parser, reinterpret_cast<const char*>(bytes + at), static_cast<int>(piece),
                         last ? 1 : 0);
    at += piece;
  } while (at < size && code == 0 && reading.failure.empty() && !parser->disableSAX);
  std::string failure = reading.failure;
  if (failure.empty() && (!parser->wellFormed || code != 0)) failure = "not well-formed XML";
  xmlFreeParserCtxt(parser);
  if (size == 0) failure = "the file is empty";
  if (failure.empty()) return 0;
  Copy(failure, error, errorSize);
  return 1;
}
