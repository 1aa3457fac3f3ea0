// The organ commands run without the screens.
#pragma once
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

// The words after the command; returns the exit code.
int CompressCommand(const std::vector<std::string>& args);
// The words after the command; returns the exit code.
int PlayCommand(const std::vector<std::string>& args);

}  // namespace organ
