// One line of a machine's program, with the hole it makes, so that a run
// can be followed hole by hole and resumed at any hole.
#pragma once
#include <string>

namespace machine {

struct MachineLine {
  std::string Text;  // one G-code line, without its line end
  int Hole = 0;      // the hole (1-based) it makes, 0 for none
};

}  // namespace machine
