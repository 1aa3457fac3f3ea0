// SPDX-License-Identifier: GPL-2.0-or-later
// The entry points of the cut-file modules (tunewerk-svg.so on libxml2,
// tunewerk-dxf.so on dxflib), shared by the modules and their loader. A
// module hands the file's bytes to the sink as it makes them; it never
// opens a file of its own, so that the program saves them as it saves all.
#pragma once
#include <cstddef>

#include "platform/cut/cut_drawing.h"

// Raised whenever Drawing or an entry point changes, so that a module left
// from another build is refused rather than misread.
constexpr int kCutModuleVersion = 3;

extern "C" {
typedef void (*TunewerkCutSink)(void* context, const unsigned char* bytes, size_t count);
int TunewerkCutModuleVersion();
// 0 when the drawing was written; otherwise a message in error.
int TunewerkWriteSvg(const platform::cut::Drawing* drawing, TunewerkCutSink sink, void* context,
                     char* error, size_t errorSize);
int TunewerkWriteDxf(const platform::cut::Drawing* drawing, TunewerkCutSink sink, void* context,
                     char* error, size_t errorSize);
}
