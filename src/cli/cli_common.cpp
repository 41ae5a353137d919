/*
 * Shared pieces of the command line. It prints lines to stdout and errors to stderr with an
 * "asrkit: " prefix. It opens an archive and reports a failure in one line, and it parses chunk
 * numbers counted from 1 into indices counted from 0. It builds import subcommands that open an
 * archive, replace one chunk and save, and it adds the --compression option. It also draws a
 * progress bar on stderr.
 */
#include "cli_common.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "archive_writer.h"
#include "messages.h"
#include "open_archive.h"

namespace asrkit::cli {

void PrintLine(std::string_view line) {
  // fwrite with the view's size also writes embedded zero bytes and needs no terminating zero.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintError(std::string_view message) {
  // Flushing stdout first keeps earlier output ahead of the error when both streams go to one
  // terminal.
  std::fflush(stdout);
  std::string line = "asrkit: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintError(const Status& status) { PrintError(status.message()); }

bool FlushStandardOutput() {
  const bool flushed = std::fflush(stdout) == 0;
  // errno is saved at once, because cout.flush and building the message could overwrite it.
  const int error = errno;
  // Help and version text go through std::cout, which writes into stdout's
  // buffer: flushed above, but its own state says whether a write failed.
  std::cout.flush();
  if (flushed && std::ferror(stdout) == 0 && std::cout.good()) return true;
  std::string message = "Cannot write to standard output";
  // Only a failed fflush has an errno to name; an error found through ferror or cout's state gets
  // the plain message.
  if (!flushed) message += ": " + std::generic_category().message(error);
  PrintError(message);
  return false;
}

bool OpenForCommand(ArchiveState& state, const std::string& path) {
  // The open's log lines are the window's; the command line says only why it failed.
  const Status status = OpenArchive(state, path);
  if (status.ok()) return true;
  PrintOpenError(path, status);
  return false;
}

void PrintOpenError(const std::string& path, const Status& status) {
  // This keeps the path from being named twice when the open's message already holds it.
  if (status.message().find(path) != std::string::npos) {
    PrintError(status);
  } else {
    PrintError(path + ": " + status.message());
  }
}

std::optional<std::vector<std::int32_t>> ChunkIndices(const ArchiveState& state,
                                                      const std::vector<std::string>& numbers) {
  std::vector<std::int32_t> indices;
  for (const std::string& text : numbers) {
    std::int32_t row = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
    // from_chars must use up the whole text, and a number too large for int32 fails there too. The
    // validator has already stripped leading zeros, so "010" arrives as "10". One bad number
    // rejects the whole list.
    if (error != std::errc() || end != text.data() + text.size() || !IsChunkRow(state, row)) {
      PrintError("Chunk " + text + " is out of range: the archive has " +
                 std::to_string(state.ChunkCount) + " chunks");
      return std::nullopt;
    }
    // The command line counts rows from 1, so row 3 becomes index 2.
    indices.push_back(row - 1);
  }
  return indices;
}

namespace {

// Plain decimal digits, leading zeros dropped: "0x10" and "-1" are bad usage,
// "010" is ten.
CLI::Validator DecimalNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
          return "chunk numbers are decimal numbers from 1: " + text;
        }
        const auto first = text.find_first_not_of('0');
        // All zeros become "0", so "000" is checked as row 0, which is out of range, and never as
        // an empty string.
        text = first == std::string::npos ? "0" : text.substr(first);
        return {};
      },
      "N");
}

}  // namespace

CLI::Option* AddChunkNumbers(CLI::App& command, std::vector<std::string>& numbers,
                             const std::string& description) {
  return command.add_option("N", numbers, description)->required()->check(DecimalNumber());
}

CLI::Option* AddChunkNumber(CLI::App& command, std::string& number,
                            const std::string& description) {
  return command.add_option("N", number, description)->required()->check(DecimalNumber());
}

namespace {

struct ImportOptions {
  std::string path;
  std::string number;
  std::string file;
  std::string out;
  std::string compression = "keep";
};

// Nothing is saved if opening, parsing the number or the caller's replace step fails. Each failure
// prints its reason and returns kExitFailed.
int RunImport(const ImportOptions& options, const ImportSteps& steps) {
  ArchiveState state;
  if (!OpenForCommand(state, options.path)) return kExitFailed;
  const auto indices = ChunkIndices(state, {options.number});
  if (!indices) return kExitFailed;
  const std::int32_t index = indices->front();
  if (const Status status = steps.replace(state, index, options.file); !status.ok()) {
    PrintError(status);
    return kExitFailed;
  }
  PrintLine(steps.loaded_line(index, options.file));
  // Without -o, the archive is saved over ARCHIVE itself.
  return SaveAndReport(state, options.out.empty() ? options.path : options.out,
                       CompressionOf(options.compression));
}

}  // namespace

void AddImportCommand(CLI::App& app, int& exit_code, const std::string& name,
                      const std::string& description, const std::string& file_description,
                      ImportSteps steps) {
  // The options are held in a shared_ptr because the callback runs during parsing, after this
  // function returns. The lambda's copy keeps the fields that the options write into alive.
  // exit_code is captured by reference, so it must outlive parsing.
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = app.add_subcommand(
      name, description +
                " and save to OUT, or back to ARCHIVE (an existing file is kept as "
                "NAME.backup unless that exists)");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
  AddChunkNumber(*command, options->number, "Chunk number, from 1");
  command->add_option("FILE", options->file, file_description)->required();
  command->add_option("-o,--output", options->out, "Archive to write (default: ARCHIVE)");
  AddCompressionOption(*command, options->compression);
  command->callback(
      [options, steps = std::move(steps), &exit_code] { exit_code = RunImport(*options, steps); });
}

CLI::Option* AddCompressionOption(CLI::App& command, std::string& word, bool keep_allowed) {
  std::vector<std::string> words;
  for (const Compression choice :
       {Compression::kKeep, Compression::kNone, Compression::kZlb, Compression::kZbb}) {
    // "keep" is offered only when keep_allowed is set; otherwise only the three explicit forms are
    // accepted.
    if (choice != Compression::kKeep || keep_allowed) words.emplace_back(CompressionWord(choice));
  }
  const std::string description =
      keep_allowed ? "How to write the archive: keep (the form it came in, the default), none "
                     "(uncompressed), zlb (AsuraZlb) or zbb (AsuraZbb)"
                   : "The form to write: none (uncompressed), zlb (AsuraZlb) or zbb (AsuraZbb)";
  return command.add_option("--compression", word, description)
      ->check(CLI::IsMember(words))
      ->type_name("WORD");
}

Compression CompressionOf(const std::string& word) {
  // Words reach here after the IsMember check; any word that CompressionFromWord does not map is
  // treated as keep.
  return CompressionFromWord(word).value_or(Compression::kKeep);
}

int SaveAndReport(const ArchiveState& state, const std::string& path, Compression compression) {
  const Status status = SaveArchive(state, path, ChosenWrapper(compression, state.Wrapper));
  if (!status.ok()) {
    PrintError(status);
    return kExitFailed;
  }
  PrintLine(msg::kSaved);
  return kExitOk;
}

namespace {

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return ::_isatty(::_fileno(stream)) != 0;
#else
  // isatty returns 1 for a terminal and 0 otherwise.
  return ::isatty(::fileno(stream)) == 1;
#endif
}

}  // namespace

// The bar is drawn only when both streams are terminals, so redirected output never receives
// carriage-return frames.
TerminalProgress::TerminalProgress() : enabled_(IsTerminal(stdout) && IsTerminal(stderr)) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::SetMax(std::int32_t max) {
  max_ = max;
  // Resetting last_percent_ lets the first position of a new run draw, even when its percent
  // equals the last one shown.
  last_percent_ = -1;
}

void TerminalProgress::SetPosition(std::int32_t position) {
  if (!enabled_ || max_ <= 0) return;
  // The core reports the 0-based index of the chunk just done.
  Draw(position + 1);
}

void TerminalProgress::Draw(std::int32_t shown) {
  // The product is taken in 64 bits so shown*100 cannot overflow. For example, 150 of 600 gives
  // 25%. A line is drawn only when the whole percent changes, so at most 101 times per run.
  const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(shown) * 100 / max_);
  if (percent == last_percent_) return;
  last_percent_ = percent;
  constexpr int kWidth = 40;
  // With 40 columns, 25% fills 10 of them with '#'.
  const int filled = percent * kWidth / 100;
  std::string bar = "\r[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
  bar += "] " + std::to_string(percent) + "% (" + std::to_string(shown) + "/" +
         std::to_string(max_) + ")";
  // stdout is flushed before the bar so that pending output lines are not broken up by it.
  std::fflush(stdout);
  std::fwrite(bar.data(), 1, bar.size(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void TerminalProgress::Clear() {
  if (!drawn_) return;
  // A carriage return and the ANSI erase-to-end-of-line sequence wipe the bar, so later text
  // starts on a clean line; the destructor calls this too.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
  // Resetting the percent makes a bar started after clearing draw again from its first position.
  last_percent_ = -1;
}

}  // namespace asrkit::cli
