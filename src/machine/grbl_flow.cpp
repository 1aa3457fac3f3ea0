// SPDX-License-Identifier: GPL-2.0-or-later
// The two ways of keeping GRBL fed without overrunning it.
#include "machine/grbl_flow.h"

#include "machine/grbl_reply.h"

namespace machine {

bool MaySend(const GrblFlow& flow, size_t bytes) {
  if (!flow.Buffer) return flow.Unanswered.empty();
  return flow.Held + bytes <= static_cast<size_t>(kGrblReceiveBuffer);
}

void LineSent(GrblFlow& flow, size_t bytes) {
  flow.Unanswered.push_back(bytes);
  flow.Held += bytes;
}

void LineAnswered(GrblFlow& flow) {
  if (flow.Unanswered.empty()) return;
  flow.Held -= flow.Unanswered.front();
  flow.Unanswered.pop_front();
}

}  // namespace machine
