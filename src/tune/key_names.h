// SPDX-License-Identifier: GPL-2.0-or-later
// The names of the ten keys of a tune, by the key index of its header.
#pragma once
#include <array>
#include <string_view>

namespace tune {

// Key names by key index, as the top strip, the key dialog and the
// information page show them.
extern const std::array<std::string_view, 10> kKeyNames;

}  // namespace tune
