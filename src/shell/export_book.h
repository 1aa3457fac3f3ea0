// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --export-book TUNE [OUT.book] and --export-scale [OUT.gamme]: a
// music file of the working folder as an APrint book of this folder's
// organ, and the organ's scale alone.
#pragma once
#include <string>
#include <vector>

#include "exchange/scale_record.h"
#include "printing/book_geometry.h"
#include "printing/book_music.h"

namespace shell {

// The scale of the organ of gConfig, gDerived and gProfile: a track for
// every track of its book with a key placed on it (a note at its pitch, a
// drum at its note, a register or silent control as a register start), the
// book's figures, the speed at a column of columnTicks clock ticks when the
// book's column length is fixed.
exchange::Scale OrganScale(const printing::BookGeometry& geometry, int tickMs, int columnTicks);

// The holes of the music in microseconds: a run of columns with a hole on a
// track is one hole, each column lasting its bar's clock ticks of tickMs.
std::vector<exchange::Hole> BookHoles(const printing::BookMusic& music, int tracks, int tickMs);

// The words after the command; 0 written, 1 a file that cannot be read or
// written, 2 a command line that cannot be used.
int ExportBookCommand(const std::vector<std::string>& args);
int ExportScaleCommand(const std::vector<std::string>& args);

}  // namespace shell
