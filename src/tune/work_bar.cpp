// The work bar.
#include "tune/work_bar.h"

namespace tune {

std::array<Column, kWorkBarColumns> gWorkBar{};

void ClearWorkBar() {
  for (auto& column : gWorkBar) column.fill(0);
}

}  // namespace tune
