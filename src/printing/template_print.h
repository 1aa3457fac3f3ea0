// Punching templates for rolls and card books, from the editor's Alt+L.
#pragma once

namespace printing {

void PrintTemplate();

}  // namespace printing
