// asrkit list [--json] ARCHIVE: the chunk list as the window's grid shows it,
// as an aligned table for people or as JSON for scripts. Rows are written
// straight from the walk, a megabyte of output at a time: an archive of a
// million chunks needs no table, tree or string per row, and a plain archive
// is read a chunk header at a time, never whole. A first walk checks the
// archive (and measures the table), so that a damaged one prints no rows.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "archive_format.h"
#include "archive_reader.h"
#include "cli_common.h"
#include "commands.h"
#include "display_text.h"
#include "json_text.h"
#include "output_buffer.h"
#include "resource_chunk.h"

namespace asrkit::cli {

namespace {

struct ListOptions {
  std::string path;
  bool json = false;
};

// Tags and names are shown as the window shows them (display_text.h): the
// table reads right on a UTF-8 terminal, and JSON loses no byte of a name
// written on Windows. `scratch` keeps its room from name to name.
std::string_view Shown(std::string_view bytes, std::string& scratch) {
  if (IsValidUtf8(bytes)) return bytes;
  DisplayTextInto(bytes, scratch);
  return scratch;
}

// What each tag shows as, worked out once for each tag code: an archive
// uses a few dozen tags over and over, and a million rows would otherwise
// check and escape each one.
class TagTexts {
 public:
  struct Text {
    std::string text;
    std::size_t width = 0;  // characters, for the table
  };
  // `make` fills the text of a tag seen for the first time (or again after
  // another tag took its slot).
  template <typename Make>
  const Text& Of(const ReadChunk& chunk, const Make& make) {
    const std::int32_t code = chunk.view.tag;
    Slot& slot = slots_[(static_cast<std::uint32_t>(code) * 0x9E3779B1u) >> 24];
    if (!slot.filled || slot.code != code) {
      slot.code = code;
      slot.filled = true;
      make(TagTextView(chunk.head), slot.shown);
    }
    return slot.shown;
  }

 private:
  struct Slot {
    std::int32_t code = 0;
    bool filled = false;
    Text shown;
  };
  std::array<Slot, 256> slots_{};
};

// The decimal digits of 1, 2, 3 ... counted up in place, with no division:
// a million rows number themselves.
class RowNumber {
 public:
  void Next() {
    std::size_t i = length_;
    while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i > 0) {
      ++digits_[i - 1];
    } else {
      std::memmove(digits_ + 1, digits_, length_++);
      digits_[0] = '1';
    }
  }
  std::string_view text() const { return {digits_, length_}; }

 private:
  char digits_[24] = {};
  std::size_t length_ = 0;
};

WalkResult PrintJson(ArchiveReader& reader, const std::string& path) {
  // One object a line, keys in the documented order.
  OutputBuffer out;
  std::string scratch;
  TagTexts tags;
  const auto json_tag = [&scratch](std::string_view tag, TagTexts::Text& shown) {
    shown.text.clear();
    AppendJsonString(shown.text, Shown(tag, scratch));
  };
  const auto append = [&out](std::string_view piece) { out.Append(piece); };
  out.Append('[');
  RowNumber number;
  const WalkResult walk = reader.Walk(path, [&](const ReadChunk& chunk) {
    const ChunkView& view = chunk.view;
    if (chunk.number > 1) out.Append(',');
    out.Append("\n{\"number\":");
    number.Next();
    out.Append(number.text());
    out.Append(",\"offset\":");
    out.AppendDecimal(chunk.offset);
    out.Append(",\"tag\":");
    out.Append(tags.Of(chunk, json_tag).text);
    if (view.resource) {
      out.Append(",\"kind\":");
      AppendJsonString(KindText(view.kind), append);
      out.Append(",\"name\":");
      AppendJsonString(Shown(view.name, scratch), append);
    } else {
      out.Append(R"(,"kind":"","name":"")");
    }
    out.Append(",\"size\":");
    out.AppendDecimal(chunk.length);
    out.Append('}');
    out.EndLine();
  });
  out.Append("\n]\n");
  return walk;
}

// Number, tag, kind, name, size: numbers and sizes to the right.
struct Columns {
  std::size_t number = 1, tag = 3, kind = 4, name = 4, size = 4;  // the headers' widths
};

// A first pass over the chunks, measuring what the second will write.
template <typename MakeTag>
WalkResult Measure(ArchiveReader& reader, const std::string& path, TagTexts& tags,
                   const MakeTag& make_tag, Columns& widths) {
  const WalkResult walk = reader.Walk(path, [&](const ReadChunk& chunk) {
    const ChunkView& view = chunk.view;
    widths.tag = std::max(widths.tag, tags.Of(chunk, make_tag).width);
    if (view.resource) {
      widths.kind = std::max(widths.kind, KindText(view.kind).size());
      widths.name = std::max(widths.name, DisplayWidth(view.name));
    }
    widths.size =
        std::max(widths.size, OutputBuffer::DecimalDigits(static_cast<std::size_t>(chunk.length)));
  });
  widths.number =
      std::max(widths.number,
               OutputBuffer::DecimalDigits(static_cast<std::size_t>(std::max(walk.count, 0))));
  return walk;
}

void Left(OutputBuffer& out, std::string_view text, std::size_t width, std::size_t shown) {
  out.Append(text);
  out.AppendBlanks(width - shown);
}

void Right(OutputBuffer& out, std::string_view digits, std::size_t width) {
  out.AppendBlanks(width - digits.size());
  out.Append(digits);
}

void Right(OutputBuffer& out, std::size_t value, std::size_t width) {
  out.AppendBlanks(width - OutputBuffer::DecimalDigits(value));
  out.AppendDecimal(static_cast<std::int64_t>(value));
}

WalkResult PrintTable(ArchiveReader& reader, const std::string& path) {
  TagTexts tags;
  std::string scratch;
  const auto shown_tag = [&scratch](std::string_view tag, TagTexts::Text& shown) {
    shown.text = Shown(tag, scratch);
    shown.width = DisplayWidth(tag);
  };
  Columns widths;
  if (WalkResult walk = Measure(reader, path, tags, shown_tag, widths); !walk.status.ok()) {
    return walk;
  }
  OutputBuffer out;
  out.AppendBlanks(widths.number - 1);
  out.Append("#  ");
  Left(out, "Tag", widths.tag, 3);
  out.Append("  ");
  Left(out, "Kind", widths.kind, 4);
  out.Append("  ");
  Left(out, "Name", widths.name, 4);
  out.Append("  ");
  out.AppendBlanks(widths.size - 4);
  out.Append("Size\n");
  RowNumber number;
  return reader.Walk(path, [&](const ReadChunk& chunk) {
    const ChunkView& view = chunk.view;
    number.Next();
    Right(out, number.text(), widths.number);
    out.Append("  ");
    const TagTexts::Text& tag = tags.Of(chunk, shown_tag);
    Left(out, tag.text, widths.tag, tag.width);
    out.Append("  ");
    const std::string_view kind = view.resource ? KindText(view.kind) : std::string_view();
    Left(out, kind, widths.kind, kind.size());
    out.Append("  ");
    if (view.resource && IsValidUtf8(view.name)) {
      Left(out, view.name, widths.name, CharacterCount(view.name));
    } else if (view.resource) {
      DisplayTextInto(view.name, scratch);
      Left(out, scratch, widths.name, view.name.size());
    } else {
      out.AppendBlanks(widths.name);
    }
    out.Append("  ");
    Right(out, static_cast<std::size_t>(chunk.length), widths.size);
    out.Append('\n');
    out.EndLine();
  });
}

int RunList(const ListOptions& options) {
  ArchiveReader reader;
  WalkResult walk;
  if (options.json) {
    // The check first, so that a damaged archive prints no half list.
    walk = reader.Walk(options.path, [](const ReadChunk&) {});
    if (walk.status.ok()) walk = PrintJson(reader, options.path);
  } else {
    walk = PrintTable(reader, options.path);
  }
  if (!walk.status.ok()) {
    PrintOpenError(options.path, walk.status);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddListCommand(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<ListOptions>();
  CLI::App* command =
      app.add_subcommand("list", "List the chunks: number, tag, kind, resource name, size");
  command->add_flag("--json", options->json,
                    "JSON array of {number, offset, tag, kind, name, size}");
  command->add_option("ARCHIVE", options->path, "Archive file")->required();
  command->callback([options, &exit_code] { exit_code = RunList(*options); });
}

}  // namespace asrkit::cli
