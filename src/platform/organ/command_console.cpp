// Ctrl+C and the terminal test for the commands without screens.
#include "platform/organ/command_console.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> gStop{false};

void OnInterrupt(int) {
  gStop.store(true);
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

bool StopRequested() {
  return gStop.load();
}
void ResetStopRequest() {
  gStop.store(false);
}

bool ErrorOutputIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace platform
