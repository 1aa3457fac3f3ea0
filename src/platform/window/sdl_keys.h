// SPDX-License-Identifier: GPL-2.0-or-later
// PC key bytes for the window's key presses: keys that give a byte of their own
// (Enter, Esc, ...), keys without a character (0 and the PC scan code), and
// Alt with a letter. Characters typed come from the text events instead.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform {

struct KeyAction {
  enum class Kind {
    None,       // the key types a character (or nothing): the text event brings it
    Byte,       // one byte: Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl with a letter
    Extended,   // 0 and then the scan code
    AltLetter,  // 0 and the letter's scan code, unless the key types a character (AltGr)
  };
  Kind kind = Kind::None;
  uint8_t value = 0;
};

KeyAction TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);

// The PC scan code of a letter 'a' to 'z', 0 for anything else.
uint8_t LetterScanCode(char letter);

}  // namespace platform
