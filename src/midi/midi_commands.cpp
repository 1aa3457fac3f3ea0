// The midi commands (not built yet).
#include "midi/midi_commands.h"

#include <cstdio>

namespace midi {

int ConvertCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "tunewerk: this command is not built yet\n");
  return 2;
}

}  // namespace midi
