// The book's holes as a punch's program: for every piece of every slot, a
// move to its middle and a stroke, in order along the book.
#include "machine/machine_program.h"

#include <algorithm>
#include <cstdio>

#include "organ/organ_commands.h"
#include "printing/book_geometry.h"
#include "printing/book_in_force.h"
#include "printing/book_music.h"
#include "printing/book_slots.h"
#include "tune/bar_store.h"

namespace machine {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

struct Hole {
  double Along = 0, Across = 0;
  int Track = 0, Column = 0;
};

}  // namespace

std::vector<MachineLine> MachineProgram(const std::string& tune, int first, int count,
                                        FeedSettings& settings, std::string& error) {
  settings = FeedSettings{};
  if (std::string why = organ::LoadOrgan(); !why.empty()) {
    error = why;
    return {};
  }
  if (organ::LoadMusicFile(tune + ".exp") < 0) {
    error = "no program for the machine";
    return {};
  }
  const int lastBar = tune::LastUsedBar();
  if (lastBar == 0 || first > lastBar) {
    error = tune + ".exp holds no notes in those bars: no book to make";
    return {};
  }
  const int last = count == 0 ? lastBar : std::min(lastBar, first + count - 1);
  const printing::BookGeometry g = printing::BookGeometryInForce();
  if (g.Tracks < 1) {
    error = "the organ of TUNEWERK.CON has no keyplate holes, so its book has no tracks";
    return {};
  }
  const printing::BookMusic music = printing::StoredMusic(first, last);
  std::vector<Hole> holes;
  for (const printing::Slot& slot : printing::FindSlots(g, music))
    for (const printing::Piece& piece : slot.Pieces)
      holes.push_back({(piece.Start + piece.End) / 2, g.TrackY[slot.Track], slot.Track,
                       slot.FirstColumn});
  std::stable_sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) {
    return a.Along != b.Along ? a.Along < b.Along : a.Track < b.Track;
  });
  std::vector<MachineLine> program = {{"G21", 0}, {"G90", 0}};
  for (size_t i = 0; i < holes.size(); ++i) {
    const Hole& h = holes[i];
    const int n = static_cast<int>(i) + 1;
    program.push_back({"; bar " + std::to_string(music.FirstBar + h.Column / 48) + " col " +
                           std::to_string(h.Column % 48 + 1) + " track " + std::to_string(h.Track),
                       n});
    program.push_back({"G0 X" + Number(h.Along) + " Y" + Number(h.Across), n});
    program.push_back({"M100", n});
  }
  return program;
}

}  // namespace machine
