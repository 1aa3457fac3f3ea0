// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library: one 640 x 480 16-colour screen with lines, boxes,
// filled shapes, captured images and 8 x 8 pixel text. Every call takes any
// coordinates: what falls off the screen is cut off, and costs nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
};

// A captured rectangle of the picture.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

enum class PutMode { Copy = 0, Or = 2 };

// Starts the graphics screen (autodetection); 0 on success, else a negative
// result code whose text GraphErrorText gives.
int InitGraph();
std::string GraphErrorText(int code);
void CloseGraph();  // the text mode from before InitGraph comes back
bool GraphicsStarted();
uint8_t GetGraphMode();  // the mode to give SetGraphMode later
void RestoreCrtMode();   // to the text screen; nothing before InitGraph
void SetGraphMode(uint8_t mode);
void ClearDevice();
void SetColor(int colour);
void SetFillColor(int colour);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void FillPoly(const std::vector<Point>& points);
void FillEllipse(int x, int y, int xRadius, int yRadius);
// The rectangle's pixels, those off the screen as 0. A side longer than the
// screen's is cut to the screen first.
Image GetImage(int x1, int y1, int x2, int y2);
// Draws nothing when the image has fewer pixels than its size.
void PutImage(int x, int y, const Image& image, PutMode mode);
void OutTextXY(int x, int y, std::string_view text);
int GetMaxX();
int GetMaxY();
void ResetGraphics();  // not started, as at the start of a run

}  // namespace platform
