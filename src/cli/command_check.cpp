// asrkit check ARCHIVE: does the archive open? Exit 0 and say how many chunks
// it has, and the wrapper it comes in, or exit 1 and say why not.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_reader.h"
#include "cli_common.h"
#include "commands.h"

namespace asrkit::cli {

namespace {

int RunCheck(const std::string& path) {
  // The walk decides, reading a plain archive's chunk headers only: a table
  // would only be built to be thrown away.
  ArchiveReader reader;
  const WalkResult walk = reader.Walk(path, [](const ReadChunk&) {});
  if (!walk.status.ok()) {
    PrintOpenError(path, walk.status);
    return kExitFailed;
  }
  std::string line = path + ": " + std::to_string(walk.count) + " chunks";
  if (reader.wrapper().kind != WrapperKind::kNone) {
    line += ", compressed (" + std::string(WrapperName(reader.wrapper().kind)) + ", " +
            GroupedDigits(reader.file_size()) + " bytes)";
  }
  PrintLine(line);
  return kExitOk;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exit_code) {
  auto path = std::make_shared<std::string>();
  CLI::App* command =
      app.add_subcommand("check", "Exit 0 when ARCHIVE opens; otherwise exit 1 and say why");
  command->add_option("ARCHIVE", *path, "Archive file")->required();
  command->callback([path, &exit_code] { exit_code = RunCheck(*path); });
}

}  // namespace asrkit::cli
