// asrkit: inspects and edits Asura archives from the command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "asrkit_version.h"
#include "cli_common.h"
#include "commands.h"
#include "unknown_command.h"

namespace asrkit::cli {

namespace {

int RunCommand(int argc, char** argv) {
  CLI::App app{
      "asrkit: inspect and edit Asura archive files.\n"
      "Chunk numbers N are 1-based, as in the window's list and in BLOCK.N.bin.\n"
      "Exports go into the folder named after ARCHIVE and never outside it.\n"
      "Exit status: 0 done, 1 the operation failed (output that cannot be written\n"
      "included), 2 bad usage. find and diff answer as grep and diff do: 0 found or\n"
      "the same, 1 nothing found or different, 2 trouble.",
      "asrkit"};
  // Options are "--long" and "-s" on every platform, so that "/data/a.asr"
  // is always a path. Set before the commands, which copy it.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("asrkit ") + ASRKIT_VERSION);
  app.require_subcommand(1);
  app.failure_message([](const CLI::App* /*app*/, const CLI::Error& error) {
    return "asrkit: " + std::string(error.what()) + "\nRun with --help for more information.\n";
  });

  int exit_code = kExitOk;
  AddListCommand(app, exit_code);
  AddCheckCommand(app, exit_code);
  AddExportChunkCommand(app, exit_code);
  AddExportAllCommand(app, exit_code);
  AddImportChunkCommand(app, exit_code);
  AddExportPayloadCommand(app, exit_code);
  AddExportPayloadsCommand(app, exit_code);
  AddImportPayloadCommand(app, exit_code);
  AddUnpackCommand(app, exit_code);
  AddPackCommand(app, exit_code);
  AddConvertCommand(app, exit_code);
  AddFindCommand(app, exit_code);
  AddDiffCommand(app, exit_code);
#ifdef ASRKIT_HAVE_PREVIEW
  AddInfoCommand(app, exit_code);
  AddImportImageCommand(app, exit_code);
  AddImportSoundCommand(app, exit_code);
#endif

  // The parser would call a mistyped command "a subcommand is required".
  std::vector<std::string> commands;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    commands.push_back(command->get_name());
  }
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  if (const auto error = UnknownCommandError(args.subspan(args.empty() ? 0 : 1), commands)) {
    PrintError(*error);
    return kExitUsage;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end parsing with a "success"; everything else is bad usage.
    const int code = app.exit(error);
    return code == 0 ? kExitOk : kExitUsage;
  }
  return exit_code;
}

}  // namespace

int ReportEscapedException() noexcept {
  std::fflush(stdout);
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::fputs("asrkit: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fputs("asrkit: ", stderr);
    std::fputs(error.what(), stderr);
    std::fputc('\n', stderr);
  } catch (...) {
    std::fputs("asrkit: unexpected error\n", stderr);
  }
  return kExitFailed;
}

int Run(int argc, char** argv) {
  int exit_code = kExitFailed;
  try {
    exit_code = RunCommand(argc, argv);
  } catch (...) {
    exit_code = ReportEscapedException();
  }
  // Also what --help and --version print: an answer that never arrived is a failure.
  if (!FlushStandardOutput() && exit_code == kExitOk) exit_code = kExitFailed;
  return exit_code;
}

}  // namespace asrkit::cli

#ifndef _WIN32
int main(int argc, char** argv) { return asrkit::cli::Run(argc, argv); }
#endif
