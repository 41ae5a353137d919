/*
 * Paints a waveform summary onto a canvas, splitting the height into equal bands, one per channel.
 * In each band, each pixel column gets a vertical line from the lowest to the highest value of the
 * summary columns that fall under it.
 */
#include "WaveformView.h"

#include <algorithm>

namespace gui_preview {

void PaintWaveform(const asrkit::preview::Waveform& waveform, TCanvas& canvas, int width,
                   int height) {
  const toolkit::TColor background = toolkit::ColorOf(0x20, 0x24, 0x28);
  const toolkit::TColor rule = toolkit::ColorOf(0x50, 0x58, 0x60);
  const toolkit::TColor wave = toolkit::ColorOf(0x6C, 0xC4, 0x6C);
  canvas.FillRect(toolkit::Bounds(0, 0, width, height), background);
  const int bands = static_cast<int>(waveform.channels.size());
  if (bands == 0 || width <= 0) return;
  // Integer division leaves any remaining rows at the bottom filled with the background only.
  const int band_height = height / bands;
  for (int band = 0; band < bands; ++band) {
    const auto& columns = waveform.channels[static_cast<std::size_t>(band)];
    const int top = band * band_height;
    const double middle = top + band_height / 2.0;
    // A band value of 1.0 lands 2 pixels inside the band's top edge, and -1.0 lands 2 pixels
    // inside its bottom edge.
    const double half = (band_height - 4) / 2.0;
    canvas.Line(0, static_cast<int>(middle), width, static_cast<int>(middle), rule);
    if (band > 0) canvas.Line(0, top, width, top, rule);
    if (columns.empty()) continue;
    // Each screen column shows the extremes of the summary columns under it.
    const double per_pixel = static_cast<double>(columns.size()) / width;
    for (int x = 0; x < width; ++x) {
      // With 1000 columns over 400 pixels, per_pixel is 2.5: x = 0 covers columns 0 and 1, and x =
      // 1 covers columns 2 to 4. With fewer columns than pixels, each pixel takes at least one
      // column, so neighbouring pixels repeat a column.
      const auto first = static_cast<std::size_t>(x * per_pixel);
      const auto last = std::max(first + 1, static_cast<std::size_t>((x + 1) * per_pixel));
      float low = 1.0F;
      float high = -1.0F;
      for (std::size_t c = first; c < std::min(last, columns.size()); ++c) {
        low = std::min(low, columns[c].min);
        high = std::max(high, columns[c].max);
      }
      // The range is still inverted only when no column fell under this pixel.
      if (low > high) continue;
      canvas.Line(x, static_cast<int>(middle - high * half), x,
                  static_cast<int>(middle - low * half), wave);
    }
  }
}

}  // namespace gui_preview
