// The one entry point of the PDF module, shared by the module and its loader.
#pragma once
#include <cstddef>

#include "platform/pdf/pdf_document.h"

// Raised whenever Document or the entry point changes, so that a module left
// from another build is refused rather than misread.
constexpr int kPdfModuleVersion = 1;

extern "C" {
int TunewerkPdfModuleVersion();
// 0 when the file was written; otherwise a message in error.
int TunewerkWritePdf(const platform::pdf::Document* document, const char* path, char* error,
                     size_t errorSize);
}
