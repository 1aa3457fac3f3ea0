// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard service: PC key bytes. A key without a character arrives as 0
// followed by its scan code.
#pragma once
#include <cstdint>

namespace platform {

uint8_t ReadKey();  // waits for a key
bool KeyPressed();  // polls: is a key waiting?
// Takes the keys already waiting, those still on their way from the window
// system among them, without waiting for more.
void FlushKeys();
bool KeyWaiting();          // is a key queued? (for backends: no poll, no script event)
void PushKey(uint8_t key);  // backends put key bytes here, as many as come

// A PC's keyboard buffer holds 15 keys; the window's keys go through a buffer
// of that size. A key is ch (ch != 0), or 0 and the scan code (ch == 0).
// false when the buffer was full and the key was dropped.
constexpr int kKeyBufferKeys = 15;
bool BufferKey(uint8_t ch, uint8_t scan);
int KeysWaiting();  // keys, not bytes: 0 and a scan code count as one

void ResetKeyboard();

}  // namespace platform
