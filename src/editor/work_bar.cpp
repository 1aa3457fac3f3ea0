// The work bar.
#include "editor/work_bar.h"

namespace editor {

std::array<Column, kWorkBarColumns> gWorkBar{};

void ClearWorkBar() {
  for (auto& column : gWorkBar) column.fill(0);
}

}  // namespace editor
