// SPDX-License-Identifier: GPL-2.0-or-later
// The order every writer puts a drawing in: the layers to engrave and mark
// first, the folds, and the cuts last; within a layer the holes in their
// cutting order before the rest, so that the outline that cuts the book
// free comes after every hole (a book cut free moves under the beam).
#pragma once
#include <vector>

#include "platform/cut/cut_drawing.h"

namespace platform::cut {

constexpr Layer kLayersInOrder[kLayers] = {Layer::Text, Layer::Marks, Layer::Fold, Layer::Cut};

// One shape of the drawing: exactly one of the three is set.
struct Shape {
  const Path* path = nullptr;
  const Circle* circle = nullptr;
  const Text* text = nullptr;
};

// The shapes of one layer as they are written: the holes (paths and circles
// with a track) by their order, a path before a circle of the same order;
// then the other paths, circles and texts as the drawing holds them.
std::vector<Shape> ShapesInOrder(const Drawing& drawing, Layer layer);

}  // namespace platform::cut
