// SPDX-License-Identifier: GPL-2.0-or-later
// A problem of TUNEWERK.INI in a red box over rows 20 to 24: the file and the
// line, the problem (two rows), and what follows.
#include "shell/profile_problems.h"

#include <string>

#include "config/organ_profile.h"
#include "screen/text.h"

namespace shell {

namespace {

// The box ends at column 78: a character written into the last cell of the
// screen would scroll it up a row.
constexpr int kRight = 78;
constexpr int kWidth = kRight - 3;  // characters a row inside the box
constexpr uint8_t kBoxColour = 4;
constexpr uint8_t kTextColour = 3;
// A file with many problems (one that is no profile at all) is not shown a
// box a line: after these, one box tells how many more there are.
constexpr size_t kMostBoxes = 5;

void ShowProblem(
    const std::string& text,
    const std::string& follows = "The default stands for it. Press a key to continue") {
  screen::DrawBox(0, 20, kRight, 24, kBoxColour);
  screen::WriteAt(text.substr(0, kWidth), 2, 21, kTextColour);
  if (text.size() > kWidth) screen::WriteAt(text.substr(kWidth, kWidth), 2, 22, kTextColour);
  screen::WriteAt(follows, 2, 23, kTextColour);
  screen::TakeWaitingKeys();
  if (screen::ReadKey() == 0) screen::ReadKey();  // the whole key, scan code and all
}

}  // namespace

void LoadProfileWithMessages() {
  const auto problems = config::LoadOrganProfile();
  for (size_t i = 0; i < problems.size() && i < kMostBoxes; ++i)
    ShowProblem(config::ProblemText(problems[i]));
  if (problems.size() > kMostBoxes) {
    ShowProblem(config::MoreProblemsText(problems.size() - kMostBoxes),
                "The defaults stand for them. Press a key to continue");
  }
  if (!problems.empty()) screen::ClearTextScreen();
}

}  // namespace shell
