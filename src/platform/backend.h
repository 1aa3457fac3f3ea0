// SPDX-License-Identifier: GPL-2.0-or-later
// What each backend gives the devices: input, time, tone and the picture.
// Only the platform layer sees this.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // ReadKey found no key: wait until one may be there.
  virtual void WaitForInput() = 0;
  // A poll found nothing pending: let input arrive.
  virtual void Poll() = 0;
  // A poll of the mouse found nothing pending. Loops that read the mouse are
  // the waiting loops of the screens (playing and printing poll only the
  // keyboard), so the window sleeps here until input arrives or a while passes.
  virtual void PollPointer() { Poll(); }
  // Moves input that has already arrived (in the window system's queue) into
  // the keyboard queue and the mouse, without waiting.
  virtual void TakeArrivedInput() {}
  virtual void Delay(int milliseconds) = 0;
  virtual long long NowMs() = 0;     // milliseconds since midnight
  // 0 is silence; false when no sound device plays the tone.
  virtual bool SetTone(int hz) = 0;
  virtual void Present() = 0;        // show the picture now if it changed
  virtual void Shutdown(int exitCode) = 0;
};

Backend& CurrentBackend();
void SetBackend(Backend* backend);

}  // namespace platform
