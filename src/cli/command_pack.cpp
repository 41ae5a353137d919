// asrkit pack DIR -o ARCHIVE: the archive rebuilt from an unpacked folder,
// with every file changed since unpack in place of its chunk; saved as Save
// As saves, in the wrapper the unpacked archive came in unless --compression
// chooses another.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "pack.h"

namespace asrkit::cli {

namespace {

struct PackCommandOptions {
  std::string folder;
  std::string archive;
  std::string compression = "keep";
  bool convert_sounds = false;
};

int RunPack(const PackCommandOptions& options) {
  PackResult result;
  {
    TerminalProgress progress;
    result = Pack(options.folder, options.archive, progress,
                  {.convert_sounds = options.convert_sounds,
                   .compression = CompressionOf(options.compression)});
  }
  if (!result.status.ok()) {
    PrintError(result.status);
    return kExitFailed;
  }
  for (const std::string& file : result.changed) PrintLine("Changed: " + file);
  PrintLine("Packed " + std::to_string(result.chunks) + " chunks (" +
            std::to_string(result.changed.size()) + " changed) into " + options.archive);
  return kExitOk;
}

}  // namespace

void AddPackCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<PackCommandOptions>();
  CLI::App* command = app.add_subcommand(
      "pack",
      "Rebuild an archive from DIR and its asrkit-manifest.json; changed files replace their "
      "chunks. An existing ARCHIVE is kept as NAME.backup unless that exists");
  command->add_option("DIR", options->folder, "Folder made by unpack")->required();
  command->add_option("-o,--output", options->archive, "Archive to write")->required();
  AddCompressionOption(*command, options->compression);
  command->add_flag("--convert-sounds", options->convert_sounds,
                    "Encode a changed .wav, or an .ogg put in its place, in the sound's own "
                    "layout, resampled to its rate, as import-sound --resample does");
  command->callback([options, &exit_code] { exit_code = RunPack(*options); });
}

}  // namespace asrkit::cli
