// A decoded sound converted to the layout of a RIFF WAVE payload: its
// encoding, channels and rate, written around the payload's other chunks.
// The step behind import-sound and pack --convert-sounds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "decoded_sound.h"
#include "result.h"

namespace asrkit::preview {

struct SoundConvertOptions {
  // A sound of another rate is resampled to the payload's rate, rather than refused.
  bool resample = false;
};

struct ConvertedSound {
  std::vector<std::uint8_t> bytes;  // the new payload; empty unless status is ok
  Status status;
  // Refused only because the rates differ: the same conversion with
  // `resample` would go ahead. Both rates, for a question to the user.
  bool rate_differs = false;
  std::int32_t sound_rate = 0;
  std::int32_t payload_rate = 0;
};

// Ok when `payload` is a RIFF WAVE sound EncodeSoundLike can write again:
// one the preview decodes. Otherwise kUnsupported for a format we have no
// encoder for ("cannot encode GSM 6.10 sounds"), or why it cannot be read.
Status SoundEncodableStatus(std::span<const std::uint8_t> payload);

// `sound` as a new payload in `payload`'s layout: the same format chunk
// (format tag, channels, sample rate, bits, block align; ADPCM's samples per
// block and predictors), its samples encoded by our encoders (wav_encode.h),
// and every other chunk kept (wave_rewrite.h). Channels are mixed down by
// averaging, or a mono sound copied to each channel (any other count is
// averaged, then copied). Refuses a payload SoundEncodableStatus refuses, a
// sound of another rate unless `options.resample`, rates too far apart to
// resample (CanResample), and a result of 2 GiB or
// more or of more than kMaxSoundSamples samples, before encoding.
ConvertedSound EncodeSoundLike(std::span<const std::uint8_t> payload, const DecodedSound& sound,
                               const SoundConvertOptions& options = {});

}  // namespace asrkit::preview
