// A whole sound drawn as one band per channel: for each column of time a
// line from its lowest to its highest sample.
#pragma once

#include "preview.h"
#include "toolkit/PaintBox.h"

namespace gui_preview {

void PaintWaveform(const asrkit::preview::Waveform& waveform, TCanvas& canvas, int width,
                   int height);

}  // namespace gui_preview
