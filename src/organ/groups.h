// File groups (name + ".GRP"): making and changing them, playing them.
#pragma once
#include <string>

namespace organ {

void MakeGroup();   // main menu M
void PlayGroups();  // main menu G
std::string AskFileName(int left, int top);

}  // namespace organ
