// Import of music written for another organ configuration (main menu O).
#pragma once

namespace transfer {

void ImportFromOtherOrgan();

}  // namespace transfer
