// asrkit convert ARCHIVE -o OUT --compression none|zlb|zbb: the same archive
// written in another form, uncompressed or in a zlib wrapper, as Save As
// saves.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_state.h"
#include "cli_common.h"
#include "commands.h"

namespace asrkit::cli {

namespace {

struct ConvertOptions {
  std::string path;
  std::string out;
  std::string compression;
};

int RunConvert(const ConvertOptions& options) {
  ArchiveState state;
  if (!OpenForCommand(state, options.path)) return kExitFailed;
  return SaveAndReport(state, options.out, CompressionOf(options.compression));
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* command = app.add_subcommand(
      "convert",
      "Write ARCHIVE to OUT uncompressed or in a zlib wrapper (AsuraZlb, AsuraZbb); an existing "
      "OUT is kept as NAME.backup unless that exists");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
  command->add_option("-o,--output", options->out, "Archive to write")->required();
  AddCompressionOption(*command, options->compression, false)->required();
  command->callback([options, &exit_code] { exit_code = RunConvert(*options); });
}

}  // namespace asrkit::cli
