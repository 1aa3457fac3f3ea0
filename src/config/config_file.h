// SPDX-License-Identifier: GPL-2.0-or-later
// TUNEWERK.CON: the organ configuration record on disk.
#pragma once
#include <cstdint>
#include <string>

namespace config {

constexpr const char* kConfigFileName = "TUNEWERK.CON";

// 0 when the record was read (a short file fills the front of it), else the
// code of the failed open, after "TUNEWERK.CON not found" for 5 seconds.
int LoadConfiguration();
// For a command without the screens: the working folder's TUNEWERK.CON read
// and its tables derived. Empty, or what is wrong, beginning with the file's
// name ("TUNEWERK.CON: File not found."). A file that --info calls damaged
// (config_damage.h: a short file, an organ with no used note or control, ...)
// is refused with --info's lines, one "tunewerk: TUNEWERK.CON: " line each.
// Then the organ profile TUNEWERK.INI is read into gProfile, each of its
// problems one line on standard error.
std::string LoadOrganForCommand();
// Files the record; on an error its text, "NotFiled" and a key wait.
void SaveConfiguration();

}  // namespace config
