// SPDX-License-Identifier: GPL-2.0-or-later
// The undo history of the tune being edited: every change of its bars or its
// header is one step, which keeps only the bytes the change touched, so that
// it can be turned back (undo) and made again (redo).
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "tune/tune_header.h"

namespace tune {

// The tune the history works on is the bar store with the current bar as the
// work bar holds it: the stored copy of the current bar may lag behind the
// edits of the work bar.

// At least this many steps are kept, up to kHistoryStepsMax while they hold
// no more than kHistoryBytesBudget bytes; the oldest go first.
constexpr size_t kHistoryStepsMin = 200;
constexpr size_t kHistoryStepsMax = 1000;
constexpr size_t kHistoryBytesBudget = size_t{4} << 20;

// The bytes of one bar that a change touched, as the tune does not hold them
// now: those from before the change while the step is done, those from after
// it while it is undone; undo and redo swap them with the bar's. In a
// transpose they are the bytes from before that its opposite does not give
// back, put in after it. Held as runs, each its offset in the bar (2 bytes,
// low first), its length (1 byte, 1 to 255) and its bytes.
struct BarPatch {
  int16_t Bar = 1;  // 1 to the bar capacity
  std::vector<uint8_t> Runs;
};

struct EditStep {
  int16_t Bar = 1;  // the current bar when the change was made
  // The bars the change changed, first to last (0 and 0 when it changed only
  // the header): undo and redo show the first, their line names them all.
  int16_t FirstBar = 0;
  int16_t LastBar = 0;
  const char* What = "change";  // what the change was, as the undo line names it
  std::vector<BarPatch> Patches;
  // A whole-tune transpose keeps its n and the bars in which notes fell off
  // the note span (none when nothing fell off): it is made again by itself
  // and turned back by its opposite and those bars.
  int8_t Transposed = 0;
  std::unique_ptr<TuneHeader> Header;  // the header as the tune does not hold it now, or none
};

struct EditHistory {
  std::deque<EditStep> Steps;  // the oldest first
  size_t Done = 0;             // steps 0 to Done - 1 are done, the rest undone
  size_t Bytes = 0;            // held by the steps, as StepBytes counts them
  // The store the steps were made on: they apply to no other.
  int16_t BarCapacity = 0;
  int BlockSize = 0;
};

extern EditHistory gEditHistory;
// No steps and no change in the making: when the editor starts and when it
// is left.
void ClearEditHistory();

// What a change may reach: only the work bar (a click, a chord, tidying), or
// any bar and the header (the bar operations and the dialogs).
enum class ChangeReach : uint8_t { WorkBar, WholeTune };

// A change is bracketed: BeginChange notes what the tune holds within its
// reach, EndChange keeps what differs as a new step, which drops the undone
// steps. A change that changed nothing is no step. The current bar is the
// same at both ends.
void BeginChange(ChangeReach reach);
// What the change in the making is ("notes", "copy"): a text that lives as
// long as the program.
void NameChange(const char* what);
// The change in the making is a transpose of the whole tune by n.
void NoteTranspose(int n);
void EndChange();

bool CanUndo();
bool CanRedo();
// Turns the last done step back (Undo) or makes the first undone step again
// (Redo): the bars and the header as they were, the current bar the first bar
// the step changed (the one the change was made on when it changed only the
// header), loaded into the work bar. False, with nothing changed, when there
// is no such step.
bool Undo();
bool Redo();
// The step that the last Undo turned back or the last Redo made again.
const EditStep* LastAppliedStep();
// Steps left to undo and to redo.
size_t StepsToUndo();
size_t StepsToRedo();

// The bytes a step holds: itself, its patches and its header.
size_t StepBytes(const EditStep& step);

}  // namespace tune
