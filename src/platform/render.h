// SPDX-License-Identifier: GPL-2.0-or-later
// The picture a user sees, made from the display model: used by the window
// and by the PNG screenshots of headless runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

extern const uint32_t kPalette[16];  // 0xRRGGBB of the 16 PC colours

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

// The active text page (640 x 400, blinking attributes in the given phase, the
// text cursor in its shape) or the graphics screen (640 x 480); the mouse
// pointer on top while the driver shows it. No border.
Picture RenderPicture(bool blinkOn);
// The same into a picture that is kept, so that no buffer is made anew.
void RenderPictureInto(Picture& picture, bool blinkOn);

// A rectangle of a picture, in pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Where after differs from before: rectangles over runs of changed rows, each
// as wide as the changes in its rows; the whole of after when the sizes differ.
std::vector<PictureRect> ChangedRects(const Picture& before, const Picture& after);

bool WritePng(const std::string& path, const Picture& picture);

}  // namespace platform
