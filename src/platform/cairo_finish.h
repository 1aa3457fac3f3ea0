// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a drawing on a cairo surface, shared by the PDF and SVG modules
// (header only, so that each module links just what it links already).
#pragma once
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdio>

namespace platform {

// Ends the drawing and lets go of the context and the surface: 0, or 1 with
// cairo's words for what went wrong in error.
inline int FinishCairo(cairo_t* cr, cairo_surface_t* surface, char* error, size_t errorSize) {
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // The font caches are let go, so that a run leaves nothing allocated behind.
  cairo_debug_reset_static_data();
  FcFini();
  if (status == CAIRO_STATUS_SUCCESS) return 0;
  std::snprintf(error, errorSize, "%s", cairo_status_to_string(status));
  return 1;
}

}  // namespace platform
