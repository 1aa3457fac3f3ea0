// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard queue: key bytes that the backends put in and the program takes.
#include "platform/keyboard.h"

#include <deque>

#include "platform/backend.h"

namespace platform {

namespace {
std::deque<uint8_t> gKeys;
}

uint8_t ReadKey() {
  while (gKeys.empty()) CurrentBackend().WaitForInput();
  uint8_t key = gKeys.front();
  gKeys.pop_front();
  return key;
}

bool KeyPressed() {
  if (gKeys.empty()) CurrentBackend().Poll();
  return !gKeys.empty();
}

void FlushKeys() {
  // A key typed during a play or a message may still wait in the window
  // system's queue; it is taken along with the rest.
  CurrentBackend().TakeArrivedInput();
  gKeys.clear();
}

bool KeyWaiting() {
  return !gKeys.empty();
}

void PushKey(uint8_t key) {
  gKeys.push_back(key);
}

int KeysWaiting() {
  int keys = 0;
  for (size_t i = 0; i < gKeys.size(); ++keys) i += gKeys[i] == 0 && i + 1 < gKeys.size() ? 2 : 1;
  return keys;
}

bool BufferKey(uint8_t ch, uint8_t scan) {
  if (KeysWaiting() >= kKeyBufferKeys) return false;
  gKeys.push_back(ch);
  if (ch == 0) gKeys.push_back(scan);
  return true;
}

void ResetKeyboard() {
  gKeys.clear();
}

}  // namespace platform
