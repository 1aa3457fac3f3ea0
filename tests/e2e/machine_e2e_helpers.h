// SPDX-License-Identifier: GPL-2.0-or-later
// What the end-to-end tests of the machine commands share: a book of 1 mm
// columns and tracks 5 mm apart from 5 mm in, and the [machine] sections of
// a punch and a laser.
#pragma once
#include <string>

namespace testsupport {

inline const std::string kBook =
    "[book]\n"
    "column-length = 1\n"
    "first-track = 5\n"
    "track-pitch = 5\n"
    "max-slot = 20\n";
inline const std::string kPunch = "[machine]\nkind = punch\n";
inline const std::string kLaser = "[machine]\nkind = laser\npower = 300\nfeed = 600\n";

}  // namespace testsupport
