// Each command adds itself to the program's argument parser; when it runs, it
// stores its exit status in `exit_code`.
#pragma once

namespace CLI {
class App;
}

namespace asrkit::cli {

// The whole program: parses `argv` (UTF-8 on every platform), runs the
// command, returns the exit status. Output that cannot be written, memory
// that runs out and any other exception end in status 1 with a line on
// stderr, never in success or an abort.
int Run(int argc, char** argv);

// For a catch block: says on stderr what escaped ("out of memory", or the
// exception's text) without allocating, and returns status 1.
int ReportEscapedException() noexcept;

void AddListCommand(CLI::App& app, int& exit_code);
void AddCheckCommand(CLI::App& app, int& exit_code);
void AddExportChunkCommand(CLI::App& app, int& exit_code);
void AddExportAllCommand(CLI::App& app, int& exit_code);
void AddImportChunkCommand(CLI::App& app, int& exit_code);
void AddExportPayloadCommand(CLI::App& app, int& exit_code);
void AddExportPayloadsCommand(CLI::App& app, int& exit_code);
void AddImportPayloadCommand(CLI::App& app, int& exit_code);
void AddUnpackCommand(CLI::App& app, int& exit_code);
void AddPackCommand(CLI::App& app, int& exit_code);
void AddConvertCommand(CLI::App& app, int& exit_code);
void AddFindCommand(CLI::App& app, int& exit_code);
void AddDiffCommand(CLI::App& app, int& exit_code);
#ifdef ASRKIT_HAVE_PREVIEW
void AddInfoCommand(CLI::App& app, int& exit_code);
void AddImportImageCommand(CLI::App& app, int& exit_code);
void AddImportSoundCommand(CLI::App& app, int& exit_code);
#endif

}  // namespace asrkit::cli
