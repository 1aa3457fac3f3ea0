// SPDX-License-Identifier: GPL-2.0-or-later
// What makes an organ configuration file damaged: the checks that --info
// makes, and that the commands without the screens make before they use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace config {

// Each fault of the file's bytes as a line beginning "damaged: ", in the
// order --info tells them; empty for a whole configuration.
std::vector<std::string> ConfigurationDamage(const uint8_t* bytes, size_t size);

}  // namespace config
