// SPDX-License-Identifier: GPL-2.0-or-later
// The key names.
#include "tune/key_names.h"

namespace tune {

const std::array<std::string_view, 10> kKeyNames = {" C ", " F ", " Bf ", " Ef ", " Af ",
                                                    " G ", " A ", " E ",  " D ",  " Gf "};

}  // namespace tune
