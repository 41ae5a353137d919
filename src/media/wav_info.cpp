/*
 * Reads a WAVE payload's layout, reports its facts and whether its data is present and whole, and
 * formats those facts as one summary line. ReadWavInfo keeps the facts even on failure. It checks
 * in order the layout itself, a data chunk, then a data chunk shorter than it declares; the first
 * failing check sets the status.
 */
#include "wav_info.h"

#include <cstdio>

#include "riff_wave.h"

namespace asrkit::preview {

WavInfo ReadWavInfo(std::span<const std::uint8_t> payload) {
  WavInfo result;
  const WaveLayout layout = ReadWaveLayout(payload);
  result.facts = layout.facts;
  if (!layout.status.ok()) {
    result.status = layout.status;
  } else if (!layout.has_data) {
    result.status = {ErrorKind::kMalformed, "no data chunk: the sound holds no samples"};
  } else if (layout.data.size() < layout.data_declared) {
    result.status = {ErrorKind::kMalformed, "sound data cut short: the data chunk states " +
                                                std::to_string(layout.data_declared) +
                                                " bytes, the payload holds " +
                                                std::to_string(layout.data.size())};
  }
  return result;
}

std::string WavFactsLine(const WavFacts& facts) {
  char duration[32];
  // Three decimals: 0.5 seconds prints as "0.500 s".
  std::snprintf(duration, sizeof duration, "%.3f s", facts.duration_seconds);
  const auto plural = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  std::string line = "Sound: " + plural(facts.channels, " channel", " channels") + ", " +
                     std::to_string(facts.sample_rate) + " Hz, ";
  // Encodings without a sample size have bits 0 and print "? bits".
  line += facts.bits > 0 ? std::to_string(facts.bits) + " bits" : std::string("? bits");
  // Plain PCM and an empty encoding name add nothing here.
  if (!facts.encoding.empty() && facts.encoding != "PCM") line += ", " + facts.encoding;
  line += ", " + plural(facts.frames, " frame", " frames") + ", " + duration;
  return line;
}

}  // namespace asrkit::preview
