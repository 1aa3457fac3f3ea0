// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+C and the terminal test for the commands without screens.
#include "platform/organ/command_console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> gStop{false};
std::atomic<int> gSignal{0};

void OnInterrupt(int number) {
  gStop.store(true);
  int none = 0;
  gSignal.compare_exchange_strong(none, number);
}

}  // namespace

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait on the port wakes up; the second Ctrl+C is the default one.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait on the line wakes up
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

int StopSignal() {
  return gSignal.load();
}

bool StopRequested() {
  return gStop.load();
}
void ResetStopRequest() {
  gStop.store(false);
  gSignal.store(0);
}

bool ErrorOutputIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool LineTyped() {
  // A byte at a time, so that a second line typed ahead waits for the next look.
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return false;
    char ch = 0;
    if (read(STDIN_FILENO, &ch, 1) != 1) return false;
    if (ch == '\n') return true;
  }
}

}  // namespace platform
