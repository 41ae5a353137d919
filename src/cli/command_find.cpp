// asrkit find TEXT PATH... [--tag TAG] [--kind dds|wav|file] [--json]: the
// chunks whose resource name holds TEXT, across archives and folders, one
// line each. Exit status as grep's: 0 found, 1 none, 2 trouble (an archive
// or folder that could not be read is named, and the search goes on).
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "chunk_search.h"
#include "cli_common.h"
#include "commands.h"
#include "display_text.h"
#include "json_text.h"
#include "output_buffer.h"

namespace asrkit::cli {

namespace {

struct FindOptions {
  std::string text;
  std::vector<std::string> paths;
  std::string tag;
  std::string kind;
  bool json = false;
};

class FindPrinter : public SearchListener {
 public:
  explicit FindPrinter(bool json) : json_(json) {}

  void Matched(const std::string& archive, const ChunkMatch& match) override {
    if (json_) {
      PrintJson(archive, match);
    } else {
      PrintText(archive, match);
    }
    out_.EndLine();
  }
  void Trouble(const Status& status) override {
    out_.Flush();  // the error lands between the lines it came between
    PrintError(status);
  }

 private:
  // PATH:N  TAG  KIND  NAME  SIZE; kind and name only for resource chunks.
  // The path is printed as given, so that it can be pasted back.
  void PrintText(const std::string& archive, const ChunkMatch& match) {
    out_.Append(archive);
    out_.Append(':');
    out_.AppendDecimal(match.number);
    out_.Append("  ");
    out_.Append(match.tag);
    if (!match.kind.empty()) {
      out_.Append("  ");
      out_.Append(match.kind);
      out_.Append("  ");
      out_.Append(match.name);
    }
    out_.Append("  ");
    out_.AppendDecimal(match.size);
    out_.Append('\n');
  }

  void PrintJson(const std::string& archive, const ChunkMatch& match) {
    const auto append = [this](std::string_view piece) { out_.Append(piece); };
    out_.Append("{\"archive\":");
    AppendJsonString(DisplayText(archive), append);
    out_.Append(",\"number\":");
    out_.AppendDecimal(match.number);
    out_.Append(",\"offset\":");
    out_.AppendDecimal(match.offset);
    out_.Append(",\"tag\":");
    AppendJsonString(match.tag, append);
    out_.Append(",\"kind\":");
    AppendJsonString(match.kind, append);
    out_.Append(",\"name\":");
    AppendJsonString(match.name, append);
    out_.Append(",\"size\":");
    out_.AppendDecimal(match.size);
    out_.Append("}\n");
  }

  bool json_;
  OutputBuffer out_;
};

int RunFind(const FindOptions& options) {
  ChunkQuery query{options.text, options.tag, std::nullopt};
  if (!options.kind.empty()) query.kind = KindFromWord(options.kind);
  FindPrinter printer(options.json);
  const SearchCounts counts = SearchPaths(options.paths, query, printer);
  if (counts.troubles > 0) return kExitUsage;
  return counts.matches > 0 ? kExitOk : kExitFailed;
}

}  // namespace

void AddFindCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<FindOptions>();
  CLI::App* command = app.add_subcommand(
      "find",
      "Find the chunks whose resource name holds TEXT (case-blind) in archives and folders; "
      "exit 0 found, 1 none, 2 an archive or folder could not be read");
  command->add_option("TEXT", options->text, "Text to find in resource names; \"\" for any")
      ->required();
  command->add_option("PATH", options->paths, "Archives, and folders to search recursively")
      ->required();
  command->add_option("--tag", options->tag,
                      "Only chunks of this tag (alone: whatever their kind)");
  command->add_option("--kind", options->kind, "Only resources of this kind")
      ->check(CLI::IsMember({"dds", "wav", "file"}));
  command->add_flag("--json", options->json,
                    "One JSON object a line: archive, number, offset, tag, kind, name, size");
  command->callback([options, &exit_code] { exit_code = RunFind(*options); });
}

}  // namespace asrkit::cli
