// SPDX-License-Identifier: GPL-2.0-or-later
// Writes TUNEWERK.CON, Midiconv.set and TUNEWERK.INI of each scale folder
// under the folder given (examples/organs): scale_folders examples/organs
#include <cstdio>
#include <fstream>
#include <string>

#include "organ_scales.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scale_folders FOLDER (examples/organs)\n");
    return 2;
  }
  for (const scales::OrganScale& scale : scales::Scales()) {
    const std::string folder = std::string(argv[1]) + "/" + scale.Name;
    for (const auto& [name, bytes] : {std::pair{"TUNEWERK.CON", scales::ConfigBytes(scale)},
                                      std::pair{"Midiconv.set", scales::SettingsBytes(scale)},
                                      std::pair{"TUNEWERK.INI", scales::ProfileText(scale)}}) {
      std::ofstream out(folder + "/" + name, std::ios::binary);
      out << bytes;
      if (!out) {
        std::fprintf(stderr, "scale_folders: cannot write %s/%s\n", folder.c_str(), name);
        return 1;
      }
    }
  }
  return 0;
}
