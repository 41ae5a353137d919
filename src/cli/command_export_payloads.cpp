// asrkit export-payloads ARCHIVE: the payload of every resource chunk, in
// table order; a later chunk whose file name an earlier one took gets a name
// of its own (rock~2.dds), so that every payload ends up in a file.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_state.h"
#include "cli_common.h"
#include "commands.h"
#include "export_folder.h"
#include "export_names.h"
#include "messages.h"
#include "payload_file.h"
#include "resource_chunk.h"

namespace asrkit::cli {

namespace {

int RunExportPayloads(const std::string& path) {
  ArchiveState state;
  if (!OpenForCommand(state, path)) return kExitFailed;
  int exit_code = kExitOk;
  bool folder_ready = false;
  ExportNames names;
  for (std::int32_t i = 0; i < state.ChunkCount; ++i) {
    const ChunkView view = ViewChunk(state, i);
    if (!view.resource) continue;
    // Checked once, at the first resource chunk, so that a folder that cannot
    // be used is said once and none is made for an archive without resources.
    if (!folder_ready) {
      if (const PathResult folder = PrepareExportFolder(state); !folder.status.ok()) {
        PrintError(folder.status);
        return kExitFailed;
      }
      folder_ready = true;
    }
    // A malformed resource chunk is refused by the core; report it and go on.
    const PathResult result = ExportPayload(state, i, view, names);
    if (result.status.ok()) {
      PrintLine(msg::SavedToLine(result.path));
    } else {
      PrintError(result.status);
      exit_code = kExitFailed;
    }
  }
  return exit_code;
}

}  // namespace

void AddExportPayloadsCommand(CLI::App& app, int& exit_code) {
  auto path = std::make_shared<std::string>();
  CLI::App* command =
      app.add_subcommand("export-payloads", "Write the payload of every resource chunk of ARCHIVE");
  command->add_option("ARCHIVE", *path, "Archive file")->required();
  command->callback([path, &exit_code] { exit_code = RunExportPayloads(*path); });
}

}  // namespace asrkit::cli
