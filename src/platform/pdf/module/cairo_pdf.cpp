// SPDX-License-Identifier: GPL-2.0-or-later
// The PDF module: renders a drawing of full-scale pages with cairo. Built as
// tunewerk-pdf.so beside the program and loaded only when a PDF is written.
#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/cairo_finish.h"
#include "platform/pdf/module/pdf_module_abi.h"

namespace {

using platform::pdf::Document;
using platform::pdf::Line;
using platform::pdf::Page;
using platform::pdf::Text;

constexpr double kPointsPerMm = 72.0 / 25.4;

void DrawLine(cairo_t* cr, const Line& line) {
  cairo_set_line_width(cr, line.width);
  if (line.dashed) {
    const double dash[] = {platform::pdf::kDashMm, platform::pdf::kDashGapMm};
    cairo_set_dash(cr, dash, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_move_to(cr, line.x1, line.y1);
  cairo_line_to(cr, line.x2, line.y2);
  cairo_stroke(cr);
}

void DrawText(cairo_t* cr, const Text& text) {
  cairo_set_font_size(cr, text.size);
  double x = text.x;
  if (text.alignRight) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.utf8.c_str(), &extents);
    x -= extents.x_advance;
  }
  cairo_move_to(cr, x, text.y);
  cairo_show_text(cr, text.utf8.c_str());
}

void DrawPage(cairo_t* cr, const Page& page) {
  cairo_save(cr);
  cairo_rectangle(cr, page.clip.x, page.clip.y, page.clip.w, page.clip.h);
  cairo_clip(cr);
  cairo_matrix_t m;
  cairo_matrix_init(&m, page.map.xx, page.map.yx, page.map.xy, page.map.yy, page.map.x0,
                    page.map.y0);
  cairo_transform(cr, &m);
  for (const auto& r : page.rects) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
  for (const auto& line : page.lines) DrawLine(cr, line);
  for (const auto& text : page.texts) DrawText(cr, text);
  cairo_restore(cr);
  for (const auto& line : page.sheetLines) DrawLine(cr, line);
  for (const auto& text : page.sheetTexts) DrawText(cr, text);
}

struct Stream {
  TunewerkPdfSink sink;
  void* closure;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* bytes, unsigned int count) {
  const auto* stream = static_cast<const Stream*>(closure);
  return stream->sink(stream->closure, bytes, count) == 0 ? CAIRO_STATUS_SUCCESS
                                                          : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

extern "C" int TunewerkPdfModuleVersion() {
  return kPdfModuleVersion;
}

extern "C" int TunewerkWritePdf(const Document* document, TunewerkPdfSink sink, void* closure,
                                char* error, size_t errorSize) {
  Stream stream{sink, closure};
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      WriteToSink, &stream, document->widthMm * kPointsPerMm, document->heightMm * kPointsPerMm);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document->title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "TUNEWERK");
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kPointsPerMm, kPointsPerMm);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const Page& page : document->pages) {
    DrawPage(cr, page);
    cairo_show_page(cr);
  }
  return platform::FinishCairo(cr, surface, error, errorSize);
}
