// SPDX-License-Identifier: GPL-2.0-or-later
// APrint's scale file (.gamme, version 6): UTF-8 "key=value" lines, a
// newline inside a value written as <EOL>, one line per track.
#pragma once
#include <string>
#include <string_view>

#include "exchange/scale_record.h"

namespace exchange {

// The scale a .gamme text gives; its problems (a track the scale lacks, a
// number or note that cannot be read, a register of no declared set) in
// report, each naming its line. Unknown keys are counted and passed over.
Scale ReadGamme(std::string_view text, ReadReport& report);

// The text of the scale as a version 6 .gamme file.
std::string WriteGamme(const Scale& scale);

}  // namespace exchange
