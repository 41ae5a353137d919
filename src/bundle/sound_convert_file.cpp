/*
 * Helpers for sounds edited outside the archive. OggBeside finds the Ogg file that may replace an
 * unpacked ".wav". SoundLayout keeps the part of a sound that its layout needs. ConvertSoundFile
 * decodes a WAV or Ogg file and encodes it, with resampling, like that layout.
 */
#include "sound_convert_file.h"

#include "sound_convert.h"
#include "sound_file.h"
#include "wave_rewrite.h"

namespace asrkit {

std::string OggBeside(std::string_view file) {
  if (!file.ends_with(kSoundExtension)) return {};
  file.remove_suffix(kSoundExtension.size());
  return std::string(file) + std::string(kOggExtension);
}

std::vector<std::uint8_t> SoundLayout(std::span<const std::uint8_t> payload) {
  // A payload that the preview code cannot encode again gets an empty layout, and that empty
  // layout is what marks such a sound.
  if (!preview::SoundEncodableStatus(payload).ok()) return {};
  return preview::RewriteWave(payload, {}, 0);
}

SoundFromFile ConvertSoundFile(std::span<const std::uint8_t> audio, const std::string& audio_path,
                               std::span<const std::uint8_t> layout) {
  SoundFromFile result;
  const preview::LoadedSound sound = preview::DecodeSound(audio, audio_path);
  // Decode failures keep their own message as it is.
  if (result.status = sound.status; !result.status.ok()) return result;
  preview::ConvertedSound converted =
      preview::EncodeSoundLike(layout, sound.sound, {.resample = true});
  if (!converted.status.ok()) {
    // The encoder's error kind is kept and its message gets the file's path in front, so the user
    // sees which file failed.
    result.status = {converted.status.kind(), audio_path + ": " + converted.status.message()};
    return result;
  }
  result.wav = std::move(converted.bytes);
  return result;
}

}  // namespace asrkit
