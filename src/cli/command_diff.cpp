// asrkit diff A B [--moves] [--json]: the chunks that differ between two
// archives, in B's order, then a summary. Exit status as diff's: 0 the same
// chunks, 1 different, 2 trouble.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive_diff.h"
#include "cli_common.h"
#include "commands.h"
#include "display_text.h"
#include "json_text.h"
#include "output_buffer.h"

namespace asrkit::cli {

namespace {

// Bound to the diff command's arguments: A and B are archive paths, moves asks DiffArchives to
// report chunks that only changed place, and json prints one JSON document instead of a line per
// difference.
struct DiffOptions {
  std::string a;
  std::string b;
  bool moves = false;
  bool json = false;
};

// The word a change shows as under "change" in the JSON; a value outside the four cases gives an
// empty string.
std::string_view ChangeWord(ChunkChange change) {
  switch (change) {
    case ChunkChange::kChanged:
      return "changed";
    case ChunkChange::kAdded:
      return "added";
    case ChunkChange::kRemoved:
      return "removed";
    case ChunkChange::kMoved:
      return "moved";
  }
  return "";
}

// kContent, and any value outside the enum, both show as "content".
std::string_view PartWord(ChangedPart part) {
  switch (part) {
    case ChangedPart::kPayload:
      return "payload";
    case ChangedPart::kHeader:
      return "header";
    case ChangedPart::kBoth:
      return "both";
    case ChangedPart::kContent:
      break;
  }
  return "content";
}

// {"a":..., "b":..., "differences":[{...}, ...], "summary":{...}}: a chunk
// only on one side has no number or size for the other.
void PrintDiffJson(const DiffOptions& options, const ArchiveDiff& diff) {
  OutputBuffer out;
  const auto append = [&out](std::string_view piece) { out.Append(piece); };
  // Writes a comma before the key, so it may only follow a key already written; the summary's
  // first key, "changed", is therefore written by hand.
  const auto number = [&out](std::string_view key, std::int64_t value) {
    out.Append(",\"");
    out.Append(key);
    out.Append("\":");
    out.AppendDecimal(value);
  };
  out.Append("{\"a\":");
  AppendJsonString(DisplayText(options.a), append);
  out.Append(",\"b\":");
  AppendJsonString(DisplayText(options.b), append);
  out.Append(",\"differences\":[");
  bool first = true;
  for (const ChunkDifference& difference : diff.differences) {
    out.Append(first ? "\n" : ",\n");
    first = false;
    out.Append("{\"change\":");
    AppendJsonString(ChangeWord(difference.change), append);
    // A number of 0 means the chunk is not on that side: an added chunk gets no a_number, a
    // removed one no b_number.
    if (difference.a_number > 0) number("a_number", difference.a_number);
    if (difference.b_number > 0) number("b_number", difference.b_number);
    out.Append(",\"tag\":");
    AppendJsonString(difference.tag, append);
    out.Append(",\"kind\":");
    AppendJsonString(difference.kind, append);
    out.Append(",\"name\":");
    AppendJsonString(difference.name, append);
    // Sizes follow the same test as numbers, so a size never appears without its number.
    if (difference.a_number > 0) number("a_size", difference.a_size);
    if (difference.b_number > 0) number("b_size", difference.b_size);
    // Only a changed chunk says which part differs; added, removed and moved chunks have no part
    // key.
    if (difference.change == ChunkChange::kChanged) {
      out.Append(",\"part\":");
      AppendJsonString(PartWord(difference.part), append);
    }
    out.Append('}');
    out.EndLine();
  }
  out.Append("\n],\"summary\":{\"changed\":");
  out.AppendDecimal(diff.summary.changed);
  number("added", diff.summary.added);
  number("removed", diff.summary.removed);
  number("moved", diff.summary.moved);
  number("same", diff.summary.same);
  out.Append("}}\n");
}

int RunDiff(const DiffOptions& options) {
  const ArchiveDiff diff = DiffArchives(options.a, options.b, options.moves);
  // A failure to read either archive is exit 2, as diff reports trouble, and nothing is listed.
  if (!diff.status.ok()) {
    PrintError(diff.status);
    return kExitUsage;
  }
  if (options.json) {
    PrintDiffJson(options, diff);
  } else {
    OutputBuffer out;
    for (const ChunkDifference& difference : diff.differences) {
      out.Append(DifferenceLine(difference));
      out.Append('\n');
      out.EndLine();
    }
    out.Append(SummaryLine(diff.summary));
    out.Append('\n');
  }
  // The exit status comes from the summary alone, whether or not the differences were printed as
  // JSON.
  return diff.summary.identical() ? kExitOk : kExitFailed;
}

}  // namespace

void AddDiffCommand(CLI::App& app, int& exit_code) {
  // Held in a shared_ptr so that the callback, run after parsing, reads the values the options
  // were bound to.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command = app.add_subcommand(
      "diff",
      "Compare two archives chunk by chunk (resources by name, other chunks by tag): changed, "
      "added, removed; exit 0 the same, 1 different, 2 trouble");
  command->add_option("A", options->a, "The first archive")->required();
  command->add_option("B", options->b, "The second archive")->required();
  command->add_flag("--moves", options->moves, "Also list chunks that only moved");
  command->add_flag("--json", options->json, "One JSON document: differences and summary");
  command->callback([options, &exit_code] { exit_code = RunDiff(*options); });
}

}  // namespace asrkit::cli
