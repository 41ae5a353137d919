// asrkit export-payload ARCHIVE N...: the payload of resource chunk N to a
// file named after the resource, as the window's Save to File does; of
// several with one file name, each later one gets a name of its own.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "archive_state.h"
#include "cli_common.h"
#include "commands.h"
#include "export_folder.h"
#include "export_names.h"
#include "messages.h"
#include "payload_file.h"
#include "resource_chunk.h"

#ifdef ASRKIT_HAVE_PREVIEW
#include "dds_decode.h"
#include "png_write.h"
#endif

namespace asrkit::cli {

namespace {

struct ExportPayloadOptions {
  std::string path;
  std::vector<std::string> numbers;
  bool png = false;
};

#ifdef ASRKIT_HAVE_PREVIEW
// Beside NAME.dds, the top level of the texture as NAME.png.
int WriteTexturePng(const ChunkView& view, std::int32_t index, const std::string& payload_path) {
  if (view.kind != kDdsPayload) return kExitOk;
  const preview::DdsImage texture = preview::DecodeDds(view.payload);
  const std::string png_path =
      payload_path.substr(0, payload_path.size() - KindExtension(kDdsPayload).size()) + ".png";
  if (!texture.status.ok()) {
    PrintError("No PNG for chunk " + std::to_string(index + 1) + ": " + texture.status.message());
    return kExitFailed;
  }
  if (Status status = preview::WritePng(texture.image, png_path); !status.ok()) {
    PrintError(status);
    return kExitFailed;
  }
  PrintLine(msg::SavedToLine(png_path));
  return kExitOk;
}
#endif

int RunExportPayload(const ExportPayloadOptions& options) {
  ArchiveState state;
  if (!OpenForCommand(state, options.path)) return kExitFailed;
  const auto indices = ChunkIndices(state, options.numbers);
  if (!indices) return kExitFailed;
  int exit_code = kExitOk;
  bool folder_ready = false;
  ExportNames names;
  for (const std::int32_t index : *indices) {
    const ChunkView view = ViewChunk(state, index);
    // Checked once, at the first payload there is to write, so that a folder
    // that cannot be used is said once and none is made for no payload.
    if (!folder_ready && view.well_formed()) {
      if (const PathResult folder = PrepareExportFolder(state); !folder.status.ok()) {
        PrintError(folder.status);
        return kExitFailed;
      }
      folder_ready = true;
    }
    const PathResult result = ExportPayload(state, index, view, names);
    if (result.status.ok()) {
      PrintLine(msg::SavedToLine(result.path));
#ifdef ASRKIT_HAVE_PREVIEW
      if (options.png && WriteTexturePng(view, index, result.path) != kExitOk) {
        exit_code = kExitFailed;
      }
#endif
    } else {
      PrintError(result.status);
      exit_code = kExitFailed;
    }
  }
  return exit_code;
}

}  // namespace

void AddExportPayloadCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<ExportPayloadOptions>();
  CLI::App* command = app.add_subcommand(
      "export-payload",
      "Write the payload of resource chunk N to NAME.dds/.wav/.bin in the folder named after "
      "ARCHIVE");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
#ifdef ASRKIT_HAVE_PREVIEW
  command->add_flag("--png", options->png,
                    "Also write a texture's top level as NAME.png beside its .dds file");
#endif
  AddChunkNumbers(*command, options->numbers, "Chunk numbers, from 1");
  command->callback([options, &exit_code] { exit_code = RunExportPayload(*options); });
}

}  // namespace asrkit::cli
