// SPDX-License-Identifier: GPL-2.0-or-later
// The window's key presses as PC key bytes.
#include "platform/window/sdl_keys.h"

namespace platform {

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kF1 = 59, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;

// Navigation keys, also on the keypad while Num Lock is off.
uint8_t NavigationScanCode(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_UP:
      return 72;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_DOWN:
      return 80;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      break;
  }
  if (numLock) return 0;
  switch (sym) {
    case SDLK_KP_8:
      return 72;
    case SDLK_KP_4:
      return 75;
    case SDLK_KP_6:
      return 77;
    case SDLK_KP_2:
      return 80;
    case SDLK_KP_9:
      return 73;
    case SDLK_KP_3:
      return 81;
    case SDLK_KP_7:
      return 71;
    case SDLK_KP_1:
      return 79;
    case SDLK_KP_0:
      return 82;
    case SDLK_KP_PERIOD:
      return 83;
    default:
      return 0;
  }
}

}  // namespace

uint8_t LetterScanCode(char letter) {
  // The PC keyboard's rows: Q to P from 16, A to L from 30, Z to M from 44.
  static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const uint8_t kFirst[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; kRows[row][i]; ++i)
      if (kRows[row][i] == letter) return static_cast<uint8_t>(kFirst[row] + i);
  return 0;
}

KeyAction TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  using Kind = KeyAction::Kind;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return {Kind::Byte, kEnter};
    case SDLK_ESCAPE:
      return {Kind::Byte, kEsc};
    case SDLK_BACKSPACE:
      return {Kind::Byte, kBackspace};
    case SDLK_TAB:
      return shift ? KeyAction{Kind::Extended, kShiftTab} : KeyAction{Kind::Byte, kTab};
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    const int n = sym - SDLK_F1;
    const uint8_t base = alt ? kAltF1 : ctrl ? kCtrlF1 : shift ? kShiftF1 : kF1;
    return {Kind::Extended, static_cast<uint8_t>(base + n)};
  }
  if (uint8_t scan = NavigationScanCode(sym, mod & KMOD_NUM)) return {Kind::Extended, scan};

  // Letters by the layout's meaning where the layout has Latin letters, else
  // by their place on the keyboard.
  char letter = 0;
  if (sym >= SDLK_a && sym <= SDLK_z)
    letter = static_cast<char>(sym);
  else if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    letter = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  if (letter && alt) return {Kind::AltLetter, LetterScanCode(letter)};
  // Ctrl+Shift+Z is redo, as Ctrl+Y is, the way common programs have it.
  if (letter == 'z' && ctrl && shift) return {Kind::Byte, kCtrlY};
  if (letter && ctrl) return {Kind::Byte, static_cast<uint8_t>(letter - 'a' + 1)};
  return {};
}

}  // namespace platform
