// SPDX-License-Identifier: GPL-2.0-or-later
// The organ commands run without the screens.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace organ {

// For the commands that work on a tune: TUNEWERK.CON read and derived, the
// organ profile TUNEWERK.INI read (its problems said on standard error) and
// the bar store reserved; empty, or what is wrong.
std::string LoadOrgan();
// Reads a music file into the tune header and the bar store, the header
// repaired as the editor repairs it (a line on standard error says so): the
// number of bars read, or -1 after a message on standard error.
int LoadMusicFile(const std::string& fileName);
// Reads a compressed file whole, for the organ whose records it must hold:
// false after a message on standard error.
bool LoadCompressedFile(const std::string& fileName, std::vector<uint8_t>& records);

// A tune named on the command line (TUNE or TUNE.exp, in any case): its
// base name. Empty, or the message that it is no tune name.
std::string TuneName(const std::string& arg, std::string& base);

// A file to play named on the command line: a music file (FILE.exp), a
// compressed file (FILE.asc) or a bare FILE, its extension in lower case
// (empty when bare). Empty, or the message that it names no such file.
std::string PlayFileName(const std::string& arg, std::string& base, std::string& extension);

// The words after the command; returns the exit code.
int CompressCommand(const std::vector<std::string>& args);
// The words after the command; returns the exit code.
int PlayCommand(const std::vector<std::string>& args);

}  // namespace organ
