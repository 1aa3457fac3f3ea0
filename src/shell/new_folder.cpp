// SPDX-License-Identifier: GPL-2.0-or-later
// A working folder from an example: the demo, or a scale folder of
// examples/organs/ with the two documents of the demo beside it.
#include "shell/new_folder.h"

#include <algorithm>
#include <cstdio>

#include "platform/command_failure.h"
#include "platform/example_folders.h"

namespace shell {

namespace {

using platform::Fail;

std::string ScaleList() {
  std::string list;
  for (const std::string& name : ScaleNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

const std::vector<std::string>& ScaleNames() {
  // Only these names reach a path: --scale never names a folder of its own.
  static const std::vector<std::string> kNames = {"20-note", "20-note-c", "26-note", "31-note"};
  return kNames;
}

int NewFolderCommand(const std::vector<std::string>& args) {
  const char* usage = "usage: tunewerk --new-folder DIR [--scale NAME | --from-scale FILE]";
  std::string folder, scale, fromScale;
  bool scaleGiven = false, fromScaleGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
      if (scaleGiven) return Fail(2, "--scale is given twice");
      scaleGiven = true;
      if (a == "--scale") {
        if (i + 1 >= args.size()) return Fail(2, "--scale needs a scale: " + ScaleList());
        scale = args[++i];
      } else {
        scale = a.substr(8);
      }
    } else if (a == "--from-scale" || a.rfind("--from-scale=", 0) == 0) {
      if (fromScaleGiven) return Fail(2, "--from-scale is given twice");
      fromScaleGiven = true;
      if (a == "--from-scale") {
        if (i + 1 >= args.size())
          return Fail(2, "--from-scale needs an APrint scale (.gamme) or book (.book)");
        fromScale = args[++i];
      } else {
        fromScale = a.substr(13);
      }
    } else if (a.rfind("--", 0) == 0) {
      return Fail(2, a + " is not an option of --new-folder; " + usage);
    } else if (folder.empty()) {
      folder = a;
    } else {
      return Fail(2, usage);
    }
  }
  if (folder.empty()) return Fail(2, usage);
  if (scaleGiven && fromScaleGiven) return Fail(2, "give --scale or --from-scale, not both");
  if (fromScaleGiven) return NewFolderFromScale(folder, fromScale);
  const auto& names = ScaleNames();
  if (scaleGiven && std::find(names.begin(), names.end(), scale) == names.end())
    return Fail(2, "there is no scale `" + scale + "`; the scales are " + ScaleList());

  const std::string demo = platform::FindExampleFolder("demo");
  if (demo.empty())
    return Fail(1,
                "the demo folder is not there beside the program (examples/demo, or "
                "share/tunewerk/demo of an installed program)");
  std::vector<platform::CopySource> sources = {{demo, {}}};
  if (scaleGiven) {
    const std::string organ = platform::FindExampleFolder("organs/" + scale);
    if (organ.empty())
      return Fail(1, "the folder of the " + scale +
                         " scale is not there beside the program (examples/organs/" + scale +
                         ", or share/tunewerk/organs/" + scale + " of an installed program)");
    // The manual and the MIDI document, which the program shows, come from the demo.
    sources = {{organ, {}}, {demo, {"TUNEWERK.doc", "MIDICONV.DOC"}}};
  }
  if (const std::string why = platform::MakeFolderAsCopy(sources, folder); !why.empty())
    return Fail(1, why);
  std::printf("%s: a new working folder, %s; start tunewerk in it\n", folder.c_str(),
              scaleGiven ? ("the " + scale + " organ").c_str() : "a copy of the demo");
  return 0;
}

}  // namespace shell
