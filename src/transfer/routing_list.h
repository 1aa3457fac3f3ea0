// SPDX-License-Identifier: GPL-2.0-or-later
// The routing list screen: the other organ's column positions in blocks of
// 24, each with the number of this organ's position it becomes.
#pragma once

namespace transfer {

// Draws the list of the other organ (gOtherKeyMap) with the routing table of
// midi::gMidiSettings; with autoFill the table is first filled by matching
// key-frame positions.
void DrawRoutingList(bool autoFill);

// Runs the list until Enter or Esc (both keep the edits), then saves the
// settings, note map included.
void EditRoutingList();

}  // namespace transfer
