// SPDX-License-Identifier: GPL-2.0-or-later
// The grid picker through which every existing file is chosen: a frame with
// two instruction lines over the items of a list file, and a highlight that
// the arrow and page keys move. Each use owns a descriptor, kept for the whole
// run, so that every picker opens where the user left it.
#pragma once
#include <cstdint>
#include <string>

namespace files {

// The extra exit key that asks for the list drawn with its highlight and no
// key read; also the key left after such a call.
constexpr uint8_t kDisplayOnly = 176;

struct PickerDescriptor {
  uint8_t Key = 0;           // what ended the last pick, upper-cased (13, 27, the extra key, 176)
  uint8_t ExtraExitKey = 0;  // one more key that ends a pick; 176: display only
  int16_t CursorColumn = 1;  // 1 to Columns
  int16_t CursorRow = 1;     // 1 to Rows
  int16_t ScrollOffset = 0;  // items before the first cell; a multiple of Columns
  std::string Title;         // first instruction line
  std::string SecondLine;    // second instruction line, may be empty
  std::string ListFileName;  // the list file shown
  int16_t Left = 0;          // the frame's left column
  int16_t Top = 0;           // the frame's top row
  int16_t Columns = 1;
  int16_t Rows = 1;
};

// The pickers of the system.
extern PickerDescriptor gGroupToPlay;       // a group to play
extern PickerDescriptor gGroupToEdit;       // a group to change, or Esc for a new one
extern PickerDescriptor gTuneToInsert;      // a compressed file to put into a group
extern PickerDescriptor gGroupContent;      // the lines of a group (texts set when used)
extern PickerDescriptor gMusicToEdit;       // a music file to edit, or Esc for a new one
extern PickerDescriptor gCompressedToPlay;  // a compressed file to play
void ResetPickers();                        // the descriptors of a fresh run

// Shows the descriptor's list and lets the user choose. Returns the highlighted
// list item (at most 12 characters) or the empty text for a placeholder cell
// or a list that cannot be read; the key that ended the pick is left in Key
// (not changed when the list cannot be read).
std::string PickFromList(PickerDescriptor& picker);

}  // namespace files
