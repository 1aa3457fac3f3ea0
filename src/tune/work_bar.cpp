// SPDX-License-Identifier: GPL-2.0-or-later
// The work bar.
#include "tune/work_bar.h"

namespace tune {

std::array<Column, kWorkBarColumns> gWorkBar{};

void ClearWorkBar() {
  for (auto& column : gWorkBar) column.fill(0);
}

}  // namespace tune
