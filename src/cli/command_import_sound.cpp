// asrkit import-sound ARCHIVE N AUDIO [--resample] [-o OUT]: the RIFF WAVE
// sound in resource chunk N replaced by a WAV or Ogg Vorbis file encoded in
// the sound's own layout (format, channels, rate, bits, blocks), its other
// chunks kept, then saved as Save As does. The payload is replaced as
// import-payload replaces it.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "messages.h"
#include "sound_import.h"

namespace asrkit::cli {

namespace {

struct ImportSoundOptions {
  std::string path;
  std::string number;
  std::string audio;
  std::string out;
  std::string compression = "keep";
  bool resample = false;
};

int RunImportSound(const ImportSoundOptions& options) {
  ArchiveState state;
  if (!OpenForCommand(state, options.path)) return kExitFailed;
  const auto indices = ChunkIndices(state, {options.number});
  if (!indices) return kExitFailed;
  const std::int32_t index = indices->front();
  const preview::SoundImport import =
      preview::ImportSound(state, index, options.audio, {.resample = options.resample});
  if (!import.status.ok()) {
    PrintError(import.status.message() +
               (import.rate_differs ? " (--resample converts it to the chunk's rate)" : ""));
    return kExitFailed;
  }
  PrintLine(msg::FileLoadedLine(index, options.audio));
  return SaveAndReport(state, options.out.empty() ? options.path : options.out,
                       CompressionOf(options.compression));
}

}  // namespace

void AddImportSoundCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<ImportSoundOptions>();
  CLI::App* command = app.add_subcommand(
      "import-sound",
      "Replace the RIFF WAVE sound of resource chunk N with AUDIO (WAV or Ogg Vorbis) in the "
      "sound's own format, channels and rate, keeping its other chunks, and save to OUT, or "
      "back to ARCHIVE (an existing file is kept as NAME.backup unless that exists)");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
  AddChunkNumber(*command, options->number, "Chunk number, from 1");
  command->add_option("AUDIO", options->audio, "WAV or Ogg Vorbis file")->required();
  command->add_flag("--resample", options->resample,
                    "Convert a sound of another sample rate to the chunk's rate");
  command->add_option("-o,--output", options->out, "Archive to write (default: ARCHIVE)");
  AddCompressionOption(*command, options->compression);
  command->callback([options, &exit_code] { exit_code = RunImportSound(*options); });
}

}  // namespace asrkit::cli
