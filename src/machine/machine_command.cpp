// SPDX-License-Identifier: GPL-2.0-or-later
// --machine: the words read, the program made and checked, then fed to the
// controller, or with --dry-run shown as it would be sent.
#include "machine/machine_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/grbl_feed.h"
#include "machine/tune_program.h"
#include "platform/command_failure.h"
#include "printing/printing_commands.h"

namespace machine {

namespace {

constexpr const char* kUsage =
    "usage: tunewerk --machine DEVICE TUNE [--bars FIRST:COUNT] [--from N] [--dry-run]";

struct Request {
  std::string device, tune;
  bool hasBars = false;
  long first = 1, count = 1;
  long from = 1;
  bool dryRun = false;
};

bool WholeNumber(const std::string& text, long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stol(text);
  return value >= 1;
}

// An empty message when the words make a request.
std::string ParseRequest(const std::vector<std::string>& args, Request& r) {
  for (size_t i = 0; i < args.size(); ++i) {
    printing::OptionWord word = printing::SplitOptionWord(args[i]);
    const std::string& arg = word.Name;
    const std::string& value = word.Value;
    const bool hasValue = word.Joined;
    auto take = [&]() { return printing::OptionValue(args, i, word); };
    if (arg == "--bars") {
      if (!take() || !printing::ParseBars(value, r.first, r.count)) return printing::kBarsNeeded;
      r.hasBars = true;
    } else if (arg == "--from") {
      if (!take() || !WholeNumber(value, r.from))
        return "--from needs the number of the hole to start at, from 1";
    } else if (arg == "--dry-run" && !hasValue) {
      r.dryRun = true;
    } else if (arg.rfind("--", 0) == 0) {
      return "--machine does not know the option " + args[i];
    } else if (r.device.empty()) {
      r.device = arg;
    } else if (r.tune.empty()) {
      r.tune = arg;
    } else {
      return "--machine takes one device and one tune, not also " + arg;
    }
  }
  if (r.device.empty()) return "--machine needs the serial device of the controller";
  if (r.tune.empty()) return "--machine needs the name of a tune";
  return printing::TuneOfCommand(r.tune);
}

FeedSettings SettingsOf(const Machine& m) {
  FeedSettings s;
  s.Baud = static_cast<int>(m.Baud.Value);
  s.BufferFlow = m.BufferFlow;
  s.Laser = m.Kind == config::MachineKind::Laser;
  return s;
}

}  // namespace

int MachineCommand(const std::vector<std::string>& args) {
  using platform::Fail;
  Request r;
  if (std::string error = ParseRequest(args, r); !error.empty())
    return Fail(2, error + "\n" + kUsage);
  // The very program --gcode writes, refused as --gcode refuses it.
  TuneProgram made;
  if (int code =
          MakeTuneProgram("--machine", r.tune, r.hasBars, r.first, r.count, "nothing sent", made))
    return code;
  const Program& program = made.Lines;
  if (program.Holes == 0) return Fail(2, r.tune + ".exp makes no holes in those bars: nothing sent");
  // A laser's outline comes after its holes, and may be resumed at too.
  int last = 0;
  for (const ProgramLine& line : program.Lines) last = std::max(last, line.Hole);
  if (r.from > last)
    return Fail(2, "--from " + std::to_string(r.from) + " is past the last hole " +
                       std::to_string(program.Holes) + " of the program" +
                       (last > program.Holes ? " and its outline " + std::to_string(last) : "") +
                       ": nothing sent");
  const int from = static_cast<int>(r.from);
  const FeedSettings settings = SettingsOf(made.Figures);
  const std::vector<FeedItem> items = FeedItems(program, from);
  if (std::string why = FeedProblem(items, settings); !why.empty())
    return Fail(2, why + ": nothing sent");
  if (r.dryRun) {
    for (const FeedItem& item : items) std::printf("%s\n", item.Text.c_str());
    std::fprintf(stderr, "--dry-run: %zu lines from hole %d of %d would go to %s at %d baud (%s)\n",
                 items.size(), from, program.Holes, r.device.c_str(), settings.Baud,
                 settings.BufferFlow ? "flow = buffer" : "one line for each ok");
    return 0;
  }
  return FeedMachine(r.device, program, settings, from);
}

}  // namespace machine
