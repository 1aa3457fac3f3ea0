// The SVG module: draws a cut drawing on cairo's SVG surface at true scale
// (one user unit a millimetre), each layer in its own colour as laser
// software expects: CUT red, FOLD blue, TEXT black, MARKS green. Built as tunewerk-svg.so
// and loaded only when an SVG is made.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>

#include "platform/cairo_finish.h"
#include "platform/cut/module/cut_module_abi.h"

namespace {

using platform::cut::Drawing;
using platform::cut::Layer;
using platform::cut::Path;

constexpr double kHairlineMm = 0.1;

struct Stream {
  TunewerkCutSink sink;
  void* context;
};

cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* s = static_cast<Stream*>(closure);
  s->sink(s->context, data, length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, Layer layer) {
  switch (layer) {
    case Layer::Cut:
      cairo_set_source_rgb(cr, 1, 0, 0);
      break;
    case Layer::Fold:
      cairo_set_source_rgb(cr, 0, 0, 1);
      break;
    case Layer::Text:
      cairo_set_source_rgb(cr, 0, 0, 0);
      break;
    case Layer::Marks:
      cairo_set_source_rgb(cr, 0, 0.5, 0);
      break;
  }
}

// The arc from a to b of a polyline's bulge, centred on the side the bulge
// turns to.
void ArcTo(cairo_t* cr, double ax, double ay, double bx, double by, double bulge) {
  const double angle = 4 * std::atan(bulge);
  const double dx = bx - ax, dy = by - ay, chord = std::hypot(dx, dy);
  if (chord <= 0) return;
  const double toCentre = chord / 2 / std::tan(angle / 2);
  const double cx = (ax + bx) / 2 - dy / chord * toCentre;
  const double cy = (ay + by) / 2 + dx / chord * toCentre;
  const double r = std::hypot(ax - cx, ay - cy);
  const double from = std::atan2(ay - cy, ax - cx);
  if (angle > 0)
    cairo_arc(cr, cx, cy, r, from, from + angle);
  else
    cairo_arc_negative(cr, cx, cy, r, from, from + angle);
}

void DrawPath(cairo_t* cr, const Path& path) {
  const size_t n = path.points.size();
  if (n == 0) return;
  cairo_new_path(cr);
  cairo_move_to(cr, path.points[0].x, path.points[0].y);
  const size_t segments = path.closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const auto& a = path.points[i];
    const auto& b = path.points[(i + 1) % n];
    if (a.bulge != 0)
      ArcTo(cr, a.x, a.y, b.x, b.y, a.bulge);
    else
      cairo_line_to(cr, b.x, b.y);
  }
  if (path.closed) cairo_close_path(cr);
  SetColour(cr, path.layer);
  cairo_stroke(cr);
}

}  // namespace

extern "C" int TunewerkCutModuleVersion() {
  return kCutModuleVersion;
}

extern "C" int TunewerkWriteSvg(const Drawing* drawing, TunewerkCutSink sink, void* context,
                                char* error, size_t errorSize) {
  Stream stream{sink, context};
  // Sized in millimetres, drawn in millimetres: the SVG's user unit is one mm.
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(Write, &stream, drawing->widthMm, drawing->heightMm);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_MM);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, kHairlineMm);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const Path& path : drawing->paths) DrawPath(cr, path);
  for (const auto& c : drawing->circles) {
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
    cairo_close_path(cr);
    SetColour(cr, c.layer);
    cairo_stroke(cr);
  }
  for (const auto& t : drawing->texts) {
    cairo_save(cr);
    SetColour(cr, t.layer);
    cairo_set_font_size(cr, t.size);
    cairo_translate(cr, t.x, t.y);
    cairo_rotate(cr, -t.angle * M_PI / 180);
    double x = 0;
    if (t.alignRight) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, t.utf8.c_str(), &extents);
      x = -extents.x_advance;
    }
    cairo_move_to(cr, x, 0);
    cairo_show_text(cr, t.utf8.c_str());
    cairo_restore(cr);
  }
  return platform::FinishCairo(cr, surface, error, errorSize);
}
