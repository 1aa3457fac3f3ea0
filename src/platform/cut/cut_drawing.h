// SPDX-License-Identifier: GPL-2.0-or-later
// A cut file's drawing at true scale, in millimetres, as laser and CNC
// software take it: paths and circles to cut or score, and texts to
// engrave, each in its layer. X runs to the right and Y down the sheet, from
// its top left corner; the writers turn it into SVG or DXF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::cut {

// CUT: the holes and the outline; FOLD: score lines; TEXT: engraving;
// MARKS: registration and joint marks, for the maker and not for the card.
enum class Layer : uint8_t { Cut, Fold, Text, Marks };
constexpr int kLayers = 4;
constexpr const char* kLayerNames[kLayers] = {"CUT", "FOLD", "TEXT", "MARKS"};

// A corner of a path. A bulge other than 0 makes the way to the next corner
// an arc: tan of a quarter of its angle, positive turning from X towards Y
// (clockwise as the sheet is seen), as DXF polylines hold it.
struct Vertex {
  double x = 0, y = 0;
  double bulge = 0;
};

// A path or circle with a track (1 up) is a hole of that track; its order
// is its place in the cutting order of the holes (see ShapesInOrder).
struct Path {
  Layer layer = Layer::Cut;
  bool closed = true;
  std::vector<Vertex> points;
  int track = 0;
  int order = 0;
};

struct Circle {
  Layer layer = Layer::Cut;
  double x = 0, y = 0, r = 0;
  int track = 0;
  int order = 0;
};

// UTF-8, from the left end of its baseline (or its right end), turned by
// angle degrees anticlockwise as the sheet is seen.
struct Text {
  Layer layer = Layer::Text;
  double x = 0, y = 0;
  double size = 3;  // height of the letters
  double angle = 0;
  std::string utf8;
  // Placed by the right end, so that it ends where it should in whatever
  // font the file is shown or cut with.
  bool alignRight = false;
};

// What the holes of a track are, for a user who picks out one kind of hole:
// kind "note", "register", "drum" or "silent", and the track's name (UTF-8).
struct TrackTag {
  std::string kind;
  std::string name;
};

struct Drawing {
  double widthMm = 0, heightMm = 0;
  std::string title;  // UTF-8
  std::vector<Path> paths;
  std::vector<Circle> circles;
  std::vector<Text> texts;
  std::vector<TrackTag> tracks;  // by track (index 1 up; [0] unused)
};

}  // namespace platform::cut
