// SPDX-License-Identifier: GPL-2.0-or-later
// The files that no organ port, printer, MIDI-out file, dump or picture of a
// run may be: the program's own files, by whatever name they are reached,
// and the files the run reads.
#pragma once
#include <string>

#include "platform/options.h"

namespace platform {

struct RunFile {
  enum class Kind {
    None,
    OwnName,  // a name of the program's own files, or a link to one
    OwnFile,  // another name (a hard link) of an own file of the working folder or drive A
    Input,    // the script or a file the command names
  };
  Kind kind = Kind::None;
  std::string name;  // OwnFile: the own file's name; Input: the input as given
};

// What path is among the run's files; None for any other file and for a
// name where nothing is yet.
RunFile FileOfTheRun(const std::string& path, const Options& options);

}  // namespace platform
