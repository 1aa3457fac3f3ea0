// SPDX-License-Identifier: GPL-2.0-or-later
// The one entry point of the PDF module, shared by the module and its loader.
#pragma once
#include <cstddef>

#include "platform/pdf/pdf_document.h"

// Raised whenever Document or the entry point changes, so that a module left
// from another build is refused rather than misread.
constexpr int kPdfModuleVersion = 2;

extern "C" {
// Takes the next bytes of the PDF; 0 when they went out. The module writes
// no file itself: the program puts the bytes through its safe save.
typedef int (*TunewerkPdfSink)(void* closure, const unsigned char* bytes, unsigned int count);
int TunewerkPdfModuleVersion();
// 0 when the whole PDF went to the sink; otherwise a message in error.
int TunewerkWritePdf(const platform::pdf::Document* document, TunewerkPdfSink sink, void* closure,
                     char* error, size_t errorSize);
}
