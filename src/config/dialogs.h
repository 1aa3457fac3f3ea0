// SPDX-License-Identifier: GPL-2.0-or-later
// The dialogs that set up the organ configuration on the text screen: the
// declaration of the organ's name, the key-frame grid of its notes and
// controls, the shadow staves, and for book templates the printer settings and
// the hole position of every used key. They change gConfig in place.
#pragma once
#include <cstdint>

namespace config {

// The whole set-up in its order; the caller files the record afterwards.
void RunConfigurationDialogs();

// The name field in its box; the screen is cleared after it.
void DeclareConfiguration();

// The grid until the user leaves it with Esc and the organ's keys fit a column
// of music (at least one note, at most 120 keys and 120 column positions).
// gDerived holds the counts of the final key map afterwards.
constexpr int kMarkerStart = 40;
void RunKeyFrameGrid();
// Where the marker goes for a key without a character (other keys keep it).
int MoveMarker(int marker, uint8_t scanCode);
void DrawKeyFrameGrid(int marker);

// Reads keys until one is 0 to 3 and stores it in ShadowStaves.
void AskShadowStaves();
// True when the answer is Y (either case).
bool AskBookTemplates();

// The printer fields in their order, then the key position list.
void RunPrinterSetUp();
// One entry per used key, until the user accepts the list with Esc.
void MakeKeyPositionList();

}  // namespace config
