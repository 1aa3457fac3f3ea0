// SPDX-License-Identifier: GPL-2.0-or-later
// When the next line may go to GRBL: one line for each "ok", or (flow =
// buffer) as many as its receive buffer holds, counting the characters of
// every line it has not answered yet.
#pragma once
#include <cstddef>
#include <deque>

namespace machine {

struct GrblFlow {
  bool Buffer = false;
  std::deque<size_t> Unanswered;  // bytes of each line sent and not answered, oldest first
  size_t Held = 0;                // their sum: what GRBL's buffer holds of them at most
};

// Whether a line of bytes (its line end counted) may be sent now. One line
// longer than the buffer never may: it is refused before a run.
bool MaySend(const GrblFlow& flow, size_t bytes);
void LineSent(GrblFlow& flow, size_t bytes);
// The oldest line answered (ok or error): its bytes have left the buffer.
void LineAnswered(GrblFlow& flow);

}  // namespace machine
