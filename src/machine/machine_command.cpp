// --machine: the words read, the program made and checked, then fed to the
// controller, or with --dry-run shown as it would be sent.
#include "machine/machine_command.h"

#include <cstdio>
#include <string>

#include "machine/grbl_feed.h"
#include "machine/machine_program.h"
#include "platform/command_failure.h"
#include "printing/printing_commands.h"

namespace machine {

namespace {

constexpr const char* kUsage =
    "usage: tunewerk --machine DEVICE TUNE [--bars FIRST:COUNT] [--from N] [--dry-run]";

struct Request {
  std::string device, tune;
  long first = 1, count = 0;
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

}  // namespace

int MachineCommand(const std::vector<std::string>& args) {
  using platform::Fail;
  Request r;
  if (std::string error = ParseRequest(args, r); !error.empty())
    return Fail(2, error + "\n" + kUsage);
  FeedSettings settings;
  std::string error;
  const std::vector<MachineLine> program =
      MachineProgram(r.tune, static_cast<int>(r.first), static_cast<int>(r.count), settings, error);
  if (!error.empty()) return Fail(2, error + ": nothing sent");
  const int holes = HolesOf(program);
  if (holes == 0) return Fail(2, r.tune + ".exp makes no holes in those bars: nothing sent");
  if (r.from > holes)
    return Fail(2, "--from " + std::to_string(r.from) + " is past the last hole " +
                       std::to_string(holes) + " of the program: nothing sent");
  const int from = static_cast<int>(r.from);
  const std::vector<FeedItem> items = FeedItems(program, settings, from);
  if (std::string why = FeedProblem(items, settings); !why.empty())
    return Fail(2, why + ": nothing sent");
  if (r.dryRun) {
    for (const FeedItem& item : items) std::printf("%s\n", item.Text.c_str());
    std::fprintf(stderr, "--dry-run: %zu lines for holes %d to %d would go to %s at %d baud (%s)\n",
                 items.size(), from, holes, r.device.c_str(), settings.Baud,
                 settings.BufferFlow ? "flow = buffer" : "one line for each ok");
    return 0;
  }
  return FeedMachine(r.device, items, settings, from, holes);
}

}  // namespace machine
