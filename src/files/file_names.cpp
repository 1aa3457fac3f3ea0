// SPDX-License-Identifier: GPL-2.0-or-later
// File names as the system can hold them.
#include "files/file_names.h"

#include <cctype>
#include <cstring>

namespace files {

namespace {

std::string_view DropTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// What follows the last '/' of a path: the file's own name.
std::string_view LastPart(std::string_view path) {
  return path.substr(path.rfind('/') + 1);
}

bool AllNameChars(std::string_view text) {
  for (char ch : text)
    if (!IsNameChar(ch)) return false;
  return true;
}

}  // namespace

bool IsNameChar(char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return true;
  return ch != '\0' && std::strchr("!#$%&'()-@^_`{}~", ch) != nullptr;
}

bool IsDosName(std::string_view name) {
  std::string_view base = name, extension;
  if (size_t dot = name.find('.'); dot != std::string_view::npos) {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
  return !base.empty() && base.size() <= kBaseNameMax && extension.size() <= kExtensionMax &&
         AllNameChars(base) && AllNameChars(extension);
}

bool IsTypedBaseName(std::string_view typed) {
  std::string_view base = DropTrailingBlanks(typed);
  return !base.empty() && base.size() <= kBaseNameMax && AllNameChars(base);
}

std::string TypedBaseName(std::string_view typed) {
  return std::string(DropTrailingBlanks(typed));
}

std::string BaseNameOf(std::string_view item) {
  item = item.substr(0, kBaseNameMax);
  item = DropTrailingBlanks(item.substr(0, item.find('.')));
  // A list line written by hand, or damaged, names no file.
  if (!AllNameChars(item)) return {};
  return std::string(item);
}

std::string FileNameOf(std::string_view item) {
  size_t dot = item.find('.');
  std::string name(DropTrailingBlanks(item.substr(0, dot)));
  if (dot != std::string_view::npos) {
    std::string_view extension = DropTrailingBlanks(item.substr(dot + 1));
    name += '.';
    name += extension;
  }
  return IsDosName(name) ? name : std::string();
}

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  name.remove_prefix(name.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != ending[i]) return false;
  return true;
}

std::string ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension;
}

std::string CheckOutputName(std::string& out, std::string_view extension, std::string_view writes) {
  if (std::string why = CheckOutputPath(out, {extension}, writes); !why.empty()) return why;
  if (!IsDosName(out))
    return out + " is not a file name in the working folder (8 characters, dot, 3)";
  return {};
}

std::string CheckOutputPath(std::string& out, std::initializer_list<std::string_view> extensions,
                            std::string_view writes) {
  // One kind of file and nothing else: OUT without an extension gets it.
  if (const std::string_view last = LastPart(out); !last.empty() && last.find('.') == last.npos) {
    out += '.';
    out += *extensions.begin();
  }
  const std::string_view last = LastPart(out);
  const std::string extension = ExtensionOf(last);
  bool known = false;
  for (std::string_view allowed : extensions) known = known || extension == allowed;
  if (known && last.size() > extension.size() + 1) return {};
  std::string endings;
  for (std::string_view allowed : extensions) {
    if (!endings.empty()) endings += allowed == *(extensions.end() - 1) ? " or " : ", ";
    endings += '.';
    endings += allowed;
  }
  return out + ": " + std::string(writes) + ", whose name ends in " + endings;
}

}  // namespace files
