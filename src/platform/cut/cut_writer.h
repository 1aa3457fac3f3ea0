// SPDX-License-Identifier: GPL-2.0-or-later
// Cut files from a drawing: SVG (cairo) and DXF (dxflib), each made by a
// module beside the program that is loaded only when such a file is made, so
// that other runs never load those libraries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cut/cut_drawing.h"

namespace platform::cut {

enum class Format { Svg, Dxf };

// The file's bytes in bytes; false with a message in error when the module
// is missing or failed.
bool MakeCutFile(const Drawing& drawing, Format format, std::vector<uint8_t>& bytes,
                 std::string& error);

}  // namespace platform::cut
