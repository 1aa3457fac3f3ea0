// SPDX-License-Identifier: GPL-2.0-or-later
// The information page.
#include "shell/information_page.h"

#include "screen/document_viewer.h"
#include "screen/text.h"

namespace shell {

const std::array<std::string_view, 25> kInformationPage = {
    "TUNEWERK  ---  MUSIC WORKSHOP FOR FAIRGROUND AND BAND ORGANS",
    "",
    "Write organ music bar by bar on the screen, play your organ straight from",
    "the computer, keep tunes as compressed files for EPROMs and print full-size",
    "templates for punching paper rolls and card books.",
    "Your organ is described once, in the file TUNEWERK.CON in this folder. To",
    "set it up anew, start TUNEWERK with any word after it: tunewerk setup",
    "",
    "THIS IS THE MAIN SOFTWARE FOR CONVERTING SHEET MUSIC INTO TUNEWERK,",
    "EDITING TUNEWERK MUSIC, PLAYING FAIR ORGANS DIRECTLY FROM COMPUTER,",
    "MAKING FILES FOR LOADING TO EPROMS TO RUN FAIR ORGANS, MAKING TEMPLATES",
    "FOR PUNCHING CARD BOOKS, MIDI FILE IMPORTING,ETC.",
    "",
    "THE ACCOMPANYING DOCUMENT FILES GIVE DETAILS OF TUNEWERK ELECTRONICS",
    "CIRCUITS TO BUILD YOURSELF.",
    "",
    "Music files (.exp), compressed files (.asc) and groups (.GRP) are kept in",
    "the working folder. MIDI files (.mid) can be converted into organ music,",
    "and music written for another organ can be brought over from drive A.",
    "The organ interface takes, for every column of music, one duration byte",
    "and the column's note bytes from the organ port; the documentation shows",
    "how to build one and what it receives.",
    "",
    "PRESS D TO READ DOCUMENTATION NOW OR ANYTIME WHEN EDITING SCREEN IS ON",
    "PRESS ANY OTHER KEY TO CONTINUE",
};

void ShowInformationPage() {
  screen::ClearTextScreen();
  for (int row = 0; row < 25; ++row)
    screen::WriteAt(kInformationPage[row], 2, row, row == 0 ? 13 : 2);
  screen::ReadKey();
  screen::WriteAt(kInformationPage[5], 2, 5, 13);
  screen::WriteAt(kInformationPage[6], 2, 6, 13);
  if (screen::UpperCase(screen::ReadKey()) == 'D') screen::ShowDocument("TUNEWERK.doc", true);
}

}  // namespace shell
