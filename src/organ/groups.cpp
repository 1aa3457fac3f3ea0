// File groups (not built yet).
#include "organ/groups.h"

namespace organ {

void MakeGroup() {}
void PlayGroups() {}
std::string AskFileName(int, int) { return {}; }

}  // namespace organ
