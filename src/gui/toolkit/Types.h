// Points and rectangles as the window library names them: `TPoint` (X, Y)
// and `TRect` (Left, Top, Right, Bottom, the right and bottom edges outside
// the rectangle), in pixels.
#pragma once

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

// The rectangle of that place and size.
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace toolkit

using toolkit::TPoint;
using toolkit::TRect;
