// How large a texture is drawn: fitted to the room it has, or at one of the
// zoom steps. Plain C++, so that every window port sizes textures alike.
#pragma once

#include <string>

namespace gui_preview {

// The zoom steps, as scale factors: halving and doubling from 1:1.
inline constexpr double kZoomSteps[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1,  2,
                                        4,        8,       16,      32,      64, 128};

// The scale that shows a width x height image whole in an area of that many
// pixels: the largest whole factor when the image fits once or more, so that
// every texel becomes the same square of pixels, else the fraction that fits.
// 1 while either has no size yet.
double FitScale(int image_width, int image_height, int area_width, int area_height);

// The step above (below) `scale`; `scale` itself beyond the last (first) step.
double ZoomIn(double scale);
double ZoomOut(double scale);

// "400%", "12.5%", "6.25%".
std::string ZoomPercent(double scale);

}  // namespace gui_preview
