#include "ImageFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gui_preview {

namespace {

// Steps compare equal within this, so a scale read back from a combo box
// still finds its place among them.
constexpr double kSameStep = 1e-9;

}  // namespace

double FitScale(int image_width, int image_height, int area_width, int area_height) {
  if (image_width <= 0 || image_height <= 0 || area_width <= 0 || area_height <= 0) return 1.0;
  const double fit = std::min(static_cast<double>(area_width) / image_width,
                              static_cast<double>(area_height) / image_height);
  return fit >= 1.0 ? std::floor(fit) : fit;
}

double ZoomIn(double scale) {
  for (double step : kZoomSteps) {
    if (step > scale * (1 + kSameStep)) return step;
  }
  return scale;
}

double ZoomOut(double scale) {
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
    if (*step < scale * (1 - kSameStep)) return *step;
  }
  return scale;
}

std::string ZoomPercent(double scale) {
  char text[32];
  // Three significant decimals at most: 6.25%, 12.5%, 33.3%, 400%.
  std::snprintf(text, sizeof text, "%.3g%%", scale * 100);
  if (scale * 100 >= 1000) std::snprintf(text, sizeof text, "%.0f%%", scale * 100);
  return text;
}

}  // namespace gui_preview
