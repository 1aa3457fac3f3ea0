// SPDX-License-Identifier: GPL-2.0-or-later
// The SVG module: writes a cut drawing through libxml2's text writer at true
// scale (one user unit a millimetre), each layer a group that Inkscape shows
// as a layer and in the colour laser software sorts by: CUT red, FOLD blue,
// TEXT black, MARKS green. Texts stay text; every hole names its track.
// Built as tunewerk-svg.so and loaded only when an SVG is made.
#include <libxml/xmlwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/cut/module/cut_module_abi.h"
#include "platform/cut/module/cut_order.h"

namespace {

using platform::cut::Circle;
using platform::cut::Drawing;
using platform::cut::Layer;
using platform::cut::Path;
using platform::cut::Shape;
using platform::cut::Text;

constexpr const char* kHairlineMm = "0.1";
constexpr const char* kInkscape = "http://www.inkscape.org/namespaces/inkscape";

const char* Colour(Layer layer) {
  switch (layer) {
    case Layer::Cut:
      return "#ff0000";
    case Layer::Fold:
      return "#0000ff";
    case Layer::Text:
      return "#000000";
    case Layer::Marks:
      return "#00ff00";
  }
  return "#000000";
}

// A millimetre figure with no more decimals than a ten-thousandth needs.
std::string Number(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0";
  std::string s(text, end);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// UTF-8 as XML may hold it: a malformed sequence, a control character or a
// code point XML does not allow becomes U+FFFD.
std::string XmlText(const std::string& utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char c = *p;
    const int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                : (c & 0xF8) == 0xF0   ? 3
                                                       : -1;
    char32_t code = more < 0 ? 0xFFFD : more == 0 ? c : c & (0x3F >> more);
    int taken = 0;
    while (more > 0 && taken < more && p + 1 + taken < end && (p[1 + taken] & 0xC0) == 0x80)
      code = (code << 6) | (p[1 + taken++] & 0x3F);
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    const bool allowed =
        more >= 0 && taken == more && code >= kLeast[more] &&
        (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
         (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF));
    if (allowed) {
      out.append(reinterpret_cast<const char*>(p), 1 + more);
    } else {
      out += "\xEF\xBF\xBD";
    }
    p += 1 + (more > 0 ? taken : 0);
  }
  return out;
}

// The SVG path data of a path: lines, and arcs where a corner has a bulge.
std::string PathData(const Path& path) {
  const size_t n = path.points.size();
  std::string d;
  if (n == 0) return d;
  auto point = [&d](const char* command, double x, double y) {
    d += command;
    d += Number(x);
    d += ' ';
    d += Number(y);
  };
  point("M", path.points[0].x, path.points[0].y);
  const size_t segments = path.closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const auto& a = path.points[i];
    const auto& b = path.points[(i + 1) % n];
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (a.bulge != 0 && chord > 0) {
      const double angle = 4 * std::atan(a.bulge);
      const std::string r = Number(chord / 2 / std::sin(std::abs(angle) / 2));
      // SVG's positive direction is clockwise on the sheet, as the bulge's.
      d += " A";
      d += r;
      d += ' ';
      d += r;
      d += std::abs(angle) > M_PI ? " 0 1 " : " 0 0 ";
      d += angle > 0 ? "1" : "0";
      point(" ", b.x, b.y);
    } else if (i + 1 < n || !path.closed) {
      point(" L", b.x, b.y);
    }
  }
  if (path.closed) d += " Z";
  return d;
}

struct Stream {
  TunewerkCutSink sink;
  void* context;
};

int Write(void* context, const char* bytes, int count) {
  auto* s = static_cast<Stream*>(context);
  s->sink(s->context, reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(count));
  return count;
}

int Close(void*) {
  return 0;
}

// The writer's calls, each failure remembered: the file is then no file.
struct Svg {
  xmlTextWriterPtr w;
  bool ok = true;
  void Start(const char* name) { ok &= xmlTextWriterStartElement(w, BAD_CAST name) >= 0; }
  void End() { ok &= xmlTextWriterEndElement(w) >= 0; }
  void Attribute(const char* name, const std::string& value) {
    ok &= xmlTextWriterWriteAttribute(w, BAD_CAST name, BAD_CAST value.c_str()) >= 0;
  }
  void String(const std::string& text) {
    ok &= xmlTextWriterWriteString(w, BAD_CAST text.c_str()) >= 0;
  }
};

void Stroke(Svg& svg, Layer layer) {
  svg.Attribute("fill", "none");
  svg.Attribute("stroke", Colour(layer));
  svg.Attribute("stroke-width", kHairlineMm);
}

// A hole's track, its kind and its name, for a user who picks out the
// holes of one kind (the drums) or one track.
void HoleAttributes(Svg& svg, const Drawing& d, int track) {
  if (track <= 0) return;
  svg.Attribute("data-track", std::to_string(track));
  if (static_cast<size_t>(track) >= d.tracks.size()) return;
  if (!d.tracks[track].kind.empty()) svg.Attribute("data-kind", XmlText(d.tracks[track].kind));
  if (!d.tracks[track].name.empty()) svg.Attribute("data-name", XmlText(d.tracks[track].name));
}

void WriteText(Svg& svg, const Text& t) {
  svg.Start("text");
  svg.Attribute("xml:space", "preserve");
  svg.Attribute("x", Number(t.x));
  svg.Attribute("y", Number(t.y));
  svg.Attribute("font-family", "sans-serif");
  svg.Attribute("font-size", Number(t.size));
  svg.Attribute("fill", Colour(t.layer));
  if (t.alignRight) svg.Attribute("text-anchor", "end");
  // Turned anticlockwise as the sheet is seen: SVG turns clockwise.
  if (t.angle != 0)
    svg.Attribute("transform",
                  "rotate(" + Number(-t.angle) + " " + Number(t.x) + " " + Number(t.y) + ")");
  svg.String(XmlText(t.utf8));
  svg.End();
}

void WriteShape(Svg& svg, const Drawing& d, const Shape& s) {
  if (s.text) {
    WriteText(svg, *s.text);
  } else if (s.circle) {
    const Circle& c = *s.circle;
    svg.Start("circle");
    svg.Attribute("cx", Number(c.x));
    svg.Attribute("cy", Number(c.y));
    svg.Attribute("r", Number(c.r));
    Stroke(svg, c.layer);
    HoleAttributes(svg, d, c.track);
    svg.End();
  } else if (s.path && !s.path->points.empty()) {
    svg.Start("path");
    svg.Attribute("d", PathData(*s.path));
    Stroke(svg, s.path->layer);
    HoleAttributes(svg, d, s.path->track);
    svg.End();
  }
}

}  // namespace

extern "C" int TunewerkCutModuleVersion() {
  return kCutModuleVersion;
}

extern "C" int TunewerkWriteSvg(const Drawing* drawing, TunewerkCutSink sink, void* context,
                                char* error, size_t errorSize) {
  xmlInitParser();
  Stream stream{sink, context};
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(Write, Close, &stream, nullptr);
  xmlTextWriterPtr writer = out ? xmlNewTextWriter(out) : nullptr;
  if (!writer) {
    if (out) xmlOutputBufferClose(out);
    std::snprintf(error, errorSize, "libxml2 could not start an SVG");
    return 1;
  }
  Svg svg{writer};
  svg.ok &= xmlTextWriterSetIndent(writer, 1) >= 0;
  svg.ok &= xmlTextWriterSetIndentString(writer, BAD_CAST " ") >= 0;
  svg.ok &= xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr) >= 0;
  const Drawing& d = *drawing;
  // Sized in millimetres, drawn in millimetres: the user unit is one mm.
  svg.Start("svg");
  svg.Attribute("xmlns", "http://www.w3.org/2000/svg");
  svg.Attribute("xmlns:inkscape", kInkscape);
  svg.Attribute("version", "1.1");
  svg.Attribute("width", Number(d.widthMm) + "mm");
  svg.Attribute("height", Number(d.heightMm) + "mm");
  svg.Attribute("viewBox", "0 0 " + Number(d.widthMm) + " " + Number(d.heightMm));
  svg.Start("title");
  svg.String(XmlText(d.title));
  svg.End();
  for (Layer layer : platform::cut::kLayersInOrder) {
    const char* name = platform::cut::kLayerNames[static_cast<int>(layer)];
    svg.Start("g");
    svg.Attribute("id", name);
    svg.Attribute("inkscape:groupmode", "layer");
    svg.Attribute("inkscape:label", name);
    for (const Shape& s : platform::cut::ShapesInOrder(d, layer)) WriteShape(svg, d, s);
    svg.End();
  }
  svg.End();
  svg.ok &= xmlTextWriterEndDocument(writer) >= 0;
  xmlFreeTextWriter(writer);
  if (!svg.ok) {
    std::snprintf(error, errorSize, "libxml2 could not write the SVG");
    return 1;
  }
  return 0;
}
