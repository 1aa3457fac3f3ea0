// Punching templates (not built yet).
#include "printing/template_print.h"

namespace printing {

void PrintTemplate() {}

}  // namespace printing
