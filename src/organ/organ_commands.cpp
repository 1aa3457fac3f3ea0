// The organ commands (not built yet).
#include "organ/organ_commands.h"

#include <cstdio>

namespace organ {

int CompressCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "tunewerk: this command is not built yet\n");
  return 2;
}

int PlayCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "tunewerk: this command is not built yet\n");
  return 2;
}

}  // namespace organ
