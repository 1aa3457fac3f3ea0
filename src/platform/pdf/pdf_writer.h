// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a drawing as a PDF file, and handing a PDF to the default printer.
// The PDF library lives in a module beside the program (tunewerk-pdf.so) that
// is loaded only when the first PDF is written, so that other runs never load it.
#pragma once
#include <string>

#include "platform/pdf/pdf_document.h"

namespace platform::pdf {

// Writes the document to path through the safe save (safe_save.h). False
// with a message in error when it could not; the file that was there stays.
bool WritePdf(const Document& document, const std::string& path, std::string& error);

// Sends a PDF file to the default printer with lp, at 100 %. False with a
// message in error when there is no lp or it failed.
bool PrintPdf(const std::string& path, std::string& error);

}  // namespace platform::pdf
