// The printing commands (not built yet).
#include "printing/printing_commands.h"

#include <cstdio>

namespace printing {

int TemplateCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "tunewerk: this command is not built yet\n");
  return 2;
}

}  // namespace printing
