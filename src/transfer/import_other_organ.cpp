// Import from another organ (not built yet).
#include "transfer/import_other_organ.h"

namespace transfer {

void ImportFromOtherOrgan() {}

}  // namespace transfer
