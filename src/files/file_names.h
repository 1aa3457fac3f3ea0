// SPDX-License-Identifier: GPL-2.0-or-later
// File names as the system can hold them: DOS names of a base name of up to 8
// characters and an extension of up to 3, in the working folder. Every dialog
// that takes a file name from the user checks it here, and every list item
// becomes a file name here; so does every output named on a command line.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace files {

constexpr size_t kBaseNameMax = 8;
constexpr size_t kExtensionMax = 3;

// A character that a DOS file name can hold (letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~); not a blank, dot, path separator or colon.
bool IsNameChar(char ch);

// A name the system can list and open: 1 to 8 name characters, optionally a
// dot and 0 to 3 name characters.
bool IsDosName(std::string_view name);

// The check for a name the user types for a file of the system (the extension
// is added by the caller): blanks at its end are ignored, and what is left must
// be 1 to 8 name characters. A name with a path separator, a drive colon, a dot,
// a blank inside or any other character a DOS name cannot hold is refused.
bool IsTypedBaseName(std::string_view typed);

// The name typed, as it names a file: the blanks at its end dropped.
std::string TypedBaseName(std::string_view typed);

// The base name of a list item: its first 8 characters up to any dot, with
// the blanks that pad it dropped ("TUNE    .ASC" gives "TUNE"). Empty when
// what is left holds a character a DOS name cannot (a blank inside, a control
// character, a separator): such a line of a list or group file names no file.
std::string BaseNameOf(std::string_view item);

// The whole file a list item names, padding dropped ("SHOW    .GRP  " gives
// "SHOW.GRP"); used where the item's own extension names the file. Empty when
// that is not a DOS name.
std::string FileNameOf(std::string_view item);

// Whether a name given on the command line ends in ending (given in lower
// case), the name in any case ("TUNE.EXP" ends in ".exp").
bool EndsWithNoCase(std::string_view name, std::string_view ending);

// The extension of a name in lower case, without its dot; empty when the
// name has no dot ("Tune.ASC" gives "asc").
std::string ExtensionOf(std::string_view name);

// OUT of a command that writes one kind of file that the program reads back
// (a music or compressed tune file), as given: a name without an extension
// gets the extension. Empty, or the message that it is not a file name of
// the working folder or does not end in the extension; writes says what the
// command writes ("--compress writes a compressed tune file").
std::string CheckOutputName(std::string& out, std::string_view extension, std::string_view writes);

// OUT of a command whose file the program never reads back (an audio render,
// a cut file, an exported MIDI file, a PDF template): any path, whose last
// part is a name that ends in one of the extensions (lower case, no dot); a
// last part without a dot gets the first. Empty, or the message that it does
// not, as CheckOutputName words it.
std::string CheckOutputPath(std::string& out, std::initializer_list<std::string_view> extensions,
                            std::string_view writes);

}  // namespace files
