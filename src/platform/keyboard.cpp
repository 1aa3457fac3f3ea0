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

void FlushKeys() { gKeys.clear(); }

bool KeyWaiting() { return !gKeys.empty(); }

void PushKey(uint8_t key) { gKeys.push_back(key); }

void ResetKeyboard() { gKeys.clear(); }

}  // namespace platform
