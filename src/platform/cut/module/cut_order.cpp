// SPDX-License-Identifier: GPL-2.0-or-later
// The order of a drawing's shapes in its cut file.
#include "platform/cut/module/cut_order.h"

#include <algorithm>

namespace platform::cut {

std::vector<Shape> ShapesInOrder(const Drawing& d, Layer layer) {
  struct Hole {
    int order;
    Shape shape;
  };
  std::vector<Hole> holes;
  std::vector<Shape> rest;
  for (const Path& p : d.paths) {
    if (p.layer != layer) continue;
    if (p.track > 0)
      holes.push_back({p.order, {&p, nullptr, nullptr}});
    else
      rest.push_back({&p, nullptr, nullptr});
  }
  for (const Circle& c : d.circles) {
    if (c.layer != layer) continue;
    if (c.track > 0)
      holes.push_back({c.order, {nullptr, &c, nullptr}});
    else
      rest.push_back({nullptr, &c, nullptr});
  }
  for (const Text& t : d.texts)
    if (t.layer == layer) rest.push_back({nullptr, nullptr, &t});
  std::stable_sort(holes.begin(), holes.end(),
                   [](const Hole& a, const Hole& b) { return a.order < b.order; });
  std::vector<Shape> shapes;
  shapes.reserve(holes.size() + rest.size());
  for (const Hole& h : holes) shapes.push_back(h.shape);
  shapes.insert(shapes.end(), rest.begin(), rest.end());
  return shapes;
}

}  // namespace platform::cut
