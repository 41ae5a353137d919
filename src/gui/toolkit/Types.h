// Points, sizes and rectangles as the window library names them: `TPoint`
// (X, Y), `TSize` and `TRect` (Left, Top, Right, Bottom, the right and
// bottom edges outside the rectangle), in pixels; and colours.
#pragma once

#include <cstdint>

namespace toolkit {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool Contains(const TRect& r) const {
    return r.Left >= Left && r.Top >= Top && r.Right <= Right && r.Bottom <= Bottom;
  }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint CenterPoint() const { return {Left + Width() / 2, Top + Height() / 2}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// A colour by its red, green and blue parts.
struct TColor {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};
constexpr TColor ColorOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b}; }

// The rectangle of that place and size.
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace toolkit

using toolkit::TColor;
using toolkit::TPoint;
using toolkit::TRect;
using toolkit::TSize;
