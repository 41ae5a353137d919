// asrkit unpack ARCHIVE DIR [--force] [--png]: every chunk into a folder tree
// a modder can edit, with the manifest pack rebuilds the archive from, and
// with --png each texture also as a PNG; a progress bar on a terminal.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_state.h"
#include "cli_common.h"
#include "commands.h"
#include "unpack.h"

namespace asrkit::cli {

namespace {

struct UnpackArguments {
  std::string archive;
  std::string folder;
  UnpackOptions options;
};

int RunUnpack(const UnpackArguments& arguments) {
  const UnpackOptions& options = arguments.options;
  ArchiveState state;
  if (!OpenForCommand(state, arguments.archive)) return kExitFailed;
  UnpackResult result;
  {
    TerminalProgress progress;
    result = Unpack(state, arguments.folder, options, progress);
  }
  if (!result.status.ok()) {
    PrintError(result.status);
    if (result.folder_not_empty) {
      PrintError("Unpack into a new or empty folder, or give --force to write into this one");
    }
    return kExitFailed;
  }
  for (const UnpackResult::NoPng& texture : result.no_png) {
    PrintLine("No PNG for " + texture.file + ": " + texture.reason);
  }
  PrintLine("Unpacked " + std::to_string(state.ChunkCount) + " chunks into " + arguments.folder +
            ": " + std::to_string(result.payload_files) + " payload files, " +
            std::to_string(result.chunk_files) + " chunk files" +
            (options.png ? ", " + std::to_string(result.png_files) + " PNG files" : ""));
  if (result.adjusted_names > 0) {
    PrintLine(std::to_string(result.adjusted_names) +
              " payload files are named differently from their resources to suit every file "
              "system; the manifest keeps the true names");
  }
  return kExitOk;
}

}  // namespace

void AddUnpackCommand(CLI::App& app, int& exit_code) {
  auto arguments = std::make_shared<UnpackArguments>();
  CLI::App* command = app.add_subcommand(
      "unpack",
      "Write every chunk of ARCHIVE into DIR: payloads under their resource names, other "
      "chunks under DIR/chunks, and DIR/asrkit-manifest.json for pack");
  command->add_option("ARCHIVE", arguments->archive, "Archive file")->required();
  command->add_option("DIR", arguments->folder, "Folder to create, or an empty one")->required();
  command->add_flag("-f,--force", arguments->options.force,
                    "Use DIR even if it is not empty, replacing what stands at the paths written");
  command->add_flag("--png", arguments->options.png,
                    "Also write each texture as a PNG beside its DDS file; pack takes an edited "
                    "PNG in place of the DDS");
  command->callback([arguments, &exit_code] { exit_code = RunUnpack(*arguments); });
}

}  // namespace asrkit::cli
