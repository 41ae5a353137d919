// A sound replaced in an unpacked folder, for those who edit sounds in
// another program: pack --convert-sounds encodes a changed ".wav", or an
// ".ogg" put in its place, back into the sound's own layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace asrkit {

inline constexpr std::string_view kSoundExtension = ".wav";
inline constexpr std::string_view kOggExtension = ".ogg";

// "snd/step.ogg" for "snd/step.wav"; empty when `file` does not end in ".wav".
std::string OggBeside(std::string_view file);

// What the manifest records of a sound so that a replacement can be encoded
// in its layout: the payload with its data chunk emptied. Empty for a
// payload that is no sound import-sound could encode again.
std::vector<std::uint8_t> SoundLayout(std::span<const std::uint8_t> payload);

struct SoundFromFile {
  std::vector<std::uint8_t> wav;  // the new payload; empty unless status is ok
  Status status;
};

// The WAV or Ogg Vorbis file `audio` converted as import-sound --resample
// converts it, into the layout `layout` (a payload, or what SoundLayout
// made of one). Messages name the file by `audio_path`.
SoundFromFile ConvertSoundFile(std::span<const std::uint8_t> audio, const std::string& audio_path,
                               std::span<const std::uint8_t> layout);

}  // namespace asrkit
