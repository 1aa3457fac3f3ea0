// SPDX-License-Identifier: GPL-2.0-or-later
// The document viewer on any document: the first byte says how many of the
// next bytes are keys (arrows, pages, R, Esc), the rest is TUNEWERK.doc.
#include "fuzz_support.h"
#include "platform/video.h"
#include "screen/document_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Input input{data, size};
  const size_t keyCount = input.Byte() % 32;
  std::vector<std::string> script = fuzzing::KeyLines(input.Bytes(keyCount));
  script.emplace_back("key Esc");
  fuzzing::FreshRun(script);
  fuzzing::WriteFile(fuzzing::WorkFolder() / "TUNEWERK.doc", input.Rest());
  try {
    screen::ShowDocument("TUNEWERK.doc", true);
  } catch (const platform::ScriptUsedUp&) {
  }
  // What the viewer left: the text screen, whatever the document held.
  fuzzing::Require(platform::Video().mode == platform::kTextMode,
                   "the viewer ends on the text screen");
  return 0;
}
