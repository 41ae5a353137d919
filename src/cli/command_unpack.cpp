// asrkit unpack ARCHIVE DIR [--force]: every chunk into a folder tree a
// modder can edit, with the manifest pack rebuilds the archive from; a
// progress bar on a terminal.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_state.h"
#include "cli_common.h"
#include "commands.h"
#include "unpack.h"

namespace asrkit::cli {

namespace {

struct UnpackOptions {
  std::string archive;
  std::string folder;
  bool force = false;
};

int RunUnpack(const UnpackOptions& options) {
  ArchiveState state;
  if (!OpenForCommand(state, options.archive)) return kExitFailed;
  UnpackResult result;
  {
    TerminalProgress progress;
    result = Unpack(state, options.folder, options.force, progress);
  }
  if (!result.status.ok()) {
    PrintError(result.status);
    if (result.folder_not_empty) {
      PrintError("Unpack into a new or empty folder, or give --force to write into this one");
    }
    return kExitFailed;
  }
  PrintLine("Unpacked " + std::to_string(state.ChunkCount) + " chunks into " + options.folder +
            ": " + std::to_string(result.payload_files) + " payload files, " +
            std::to_string(result.chunk_files) + " chunk files");
  if (result.adjusted_names > 0) {
    PrintLine(std::to_string(result.adjusted_names) +
              " payload files are named differently from their resources to suit every file "
              "system; the manifest keeps the true names");
  }
  return kExitOk;
}

}  // namespace

void AddUnpackCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<UnpackOptions>();
  CLI::App* command = app.add_subcommand(
      "unpack",
      "Write every chunk of ARCHIVE into DIR: payloads under their resource names, other "
      "chunks under DIR/chunks, and DIR/asrkit-manifest.json for pack");
  command->add_option("ARCHIVE", options->archive, "Archive file")->required();
  command->add_option("DIR", options->folder, "Folder to create, or an empty one")->required();
  command->add_flag("-f,--force", options->force,
                    "Use DIR even if it is not empty, replacing what stands at the paths written");
  command->callback([options, &exit_code] { exit_code = RunUnpack(*options); });
}

}  // namespace asrkit::cli
