// SPDX-License-Identifier: GPL-2.0-or-later
// File groups (name + ".GRP"): programmes of compressed tunes, one list
// item a line in playing order, at most 51; making and changing them, and
// playing them one after another.
#pragma once
#include <array>
#include <string>

namespace organ {

constexpr int kGroupSlots = 51;

// Main menu M: a group chosen from the group list, or a new one named by
// the user, changed with the tune list beside it.
void MakeGroup();
// Main menu G: a group chosen from the group list, played tune by tune.
void PlayGroups();
// The name question of MakeGroup: the first 8 characters of the line typed.
std::string AskFileName(int left, int top);

// A group in memory: slot 1 is Slots[0]; empty slots are never written.
using GroupSlots = std::array<std::string, kGroupSlots>;

// The insert position of the group-content picker's cursor: 1 to 51 are
// slots, higher cells lie past the last slot.
int InsertPosition();
// Puts the line into slot pos (slots after it move down, slot 51's line is
// dropped) and moves the content cursor to the next cell. An empty line (a
// placeholder chosen) inserts nothing; a position past slot 51 changes nothing.
void InsertIntoGroup(GroupSlots& slots, int pos, const std::string& line);
// Removes the line of slot pos; the slots after it move up.
void DeleteFromGroup(GroupSlots& slots, int pos);

}  // namespace organ
