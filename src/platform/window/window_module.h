// SPDX-License-Identifier: GPL-2.0-or-later
// The interface between the platform layer and the window module
// (tunewerk-window.so, on SDL2), in plain C types so that neither side sees
// the other's insides. The platform layer keeps the display model, the
// keyboard queue and the mouse driver; the module owns the window, turns its
// events into PC keys and picture positions, shows the pictures it is given
// and plays the speaker's tones.
#pragma once
#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever a table below changes, so that a module of another build is
// refused instead of called wrongly.
#define TUNEWERK_WINDOW_MODULE_VERSION 2
#define TUNEWERK_WINDOW_MODULE_ENTRY "TunewerkWindowModule"
#define TUNEWERK_WINDOW_MODULE_FILE "tunewerk-window.so"

struct TwRect {
  int x, y, w, h;
};

// What the module calls; every call comes on the thread that pumps.
struct TwHost {
  void* context;
  // A key: ch != 0 is a key with a byte (Enter 13, Ctrl+A 1, ...); ch == 0
  // is a key without a character, given by its PC scan code.
  void (*key)(void* context, uint8_t ch, uint8_t scan);
  // Characters typed, as UTF-8.
  void (*text)(void* context, const char* utf8);
  // The pointer over the picture, in picture pixels (clamped to the picture).
  void (*pointer)(void* context, int x, int y);
  // Buttons held: 1 left, 2 right, 4 middle.
  void (*buttons)(void* context, unsigned buttons);
  // The user asked to close the window.
  void (*closeRequested)(void* context);
};

struct TwWindow;

struct TwWindowModule {
  int version;
  // Opens the window (full screen when asked) and the sound device; nullptr
  // and a message in error when there is no display.
  TwWindow* (*open)(const TwHost* host, int fullScreen, char* error, size_t errorSize);
  void (*close)(TwWindow* window);
  // Takes every event that is waiting, calling the host for each; when none
  // is waiting, first waits up to timeoutMs for one (0: no wait).
  void (*pump)(TwWindow* window, int timeoutMs);
  // A new picture of width x height pixels (0xRRGGBB, row by row) inside a
  // frame in the border colour. Only the count rectangles changed since the
  // last picture; count < 0 means all of it.
  void (*show)(TwWindow* window, const uint32_t* rgb, int width, int height, uint32_t border,
               const TwRect* changed, int count);
  // Puts the system's pointer over picture pixel x, y (the program moved it).
  void (*warpPointer)(TwWindow* window, int x, int y);
  // The speaker: a square wave of hz (0 is silence). 1 when a sound device
  // plays it, 0 when there is none.
  int (*setTone)(TwWindow* window, int hz);
  // A short beep beside the speaker's tone (the keyboard buffer was full).
  void (*beep)(TwWindow* window, int hz, int ms);
};

typedef const TwWindowModule* (*TwWindowModuleEntry)(void);

}  // extern "C"
