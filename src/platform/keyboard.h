// The keyboard service: PC key bytes. A key without a character arrives as 0
// followed by its scan code.
#pragma once
#include <cstdint>

namespace platform {

uint8_t ReadKey();    // waits for a key
bool KeyPressed();    // polls: is a key waiting?
void FlushKeys();     // takes the keys already waiting, without waiting for more
bool KeyWaiting();    // is a key queued? (for backends: no poll, no script event)
void PushKey(uint8_t key);  // backends put key bytes here
void ResetKeyboard();

}  // namespace platform
