// asrkit import-image ARCHIVE N IMAGE [--resize] [-o OUT]: the DDS texture in
// resource chunk N replaced by a PNG, TGA or BMP picture re-encoded in the
// texture's own layout (format, size, mip levels), then saved as Save As
// does. The payload is replaced as import-payload replaces it.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "image_import.h"
#include "messages.h"

namespace asrkit::cli {

namespace {

struct ImportImageOptions {
  std::string path;
  std::string number;
  std::string image;
  std::string out;
  std::string compression = "keep";
  bool resize = false;
};

int RunImportImage(const ImportImageOptions& options) {
  ArchiveState state;
  if (!OpenForCommand(state, options.path)) return kExitFailed;
  const auto indices = ChunkIndices(state, {options.number});
  if (!indices) return kExitFailed;
  const std::int32_t index = indices->front();
  const preview::ImageImport import =
      preview::ImportImage(state, index, options.image, {.resize = options.resize});
  if (!import.status.ok()) {
    PrintError(import.status.message() +
               (import.size_differs ? " (--resize scales it to the texture's size)" : ""));
    return kExitFailed;
  }
  PrintLine(msg::FileLoadedLine(index, options.image));
  return SaveAndReport(state, options.out.empty() ? options.path : options.out,
                       CompressionOf(options.compression));
}

}  // namespace

void AddImportImageCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<ImportImageOptions>();
  CLI::App* command = app.add_subcommand(
      "import-image",
      "Replace the DDS texture of resource chunk N with IMAGE (PNG, TGA or BMP) in the "
      "texture's own format, size and mip levels, and save to OUT, or back to ARCHIVE (an "
      "existing file is kept as NAME.backup unless that exists)");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
  AddChunkNumber(*command, options->number, "Chunk number, from 1");
  command->add_option("IMAGE", options->image, "PNG, TGA or BMP file")->required();
  command->add_flag("--resize", options->resize,
                    "Scale an image of another size to the texture's size");
  command->add_option("-o,--output", options->out, "Archive to write (default: ARCHIVE)");
  AddCompressionOption(*command, options->compression);
  command->callback([options, &exit_code] { exit_code = RunImportImage(*options); });
}

}  // namespace asrkit::cli
