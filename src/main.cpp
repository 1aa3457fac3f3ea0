// SPDX-License-Identifier: GPL-2.0-or-later
// TUNEWERK: music for fairground and band organs.
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  const int code = platform::Start(argc, argv);
  if (code >= 0) return code;
  if (!platform::GetOptions().command.empty()) platform::Exit(shell::RunCommand());
  shell::RunProgram();
}
