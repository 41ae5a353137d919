/*
 * Compares two archives by walking each once and keeping only small per-chunk notes plus the
 * resource names, then pairing B's chunks with A's. Pair matches resource chunks by name and all
 * others by tag, each by occurrence. InOrder takes the longest increasing run of paired A
 * positions as unmoved. DiffArchives then goes through B in order, compares each pair's bytes by
 * rereading both archives through RangeCompare, and emits A's unpaired chunks where they fall.
 * DifferenceLine and SummaryLine turn the result into text.
 */
#include "archive_diff.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive_format.h"
#include "archive_reader.h"
#include "archive_wrapper.h"
#include "display_text.h"
#include "resource_chunk.h"

namespace asrkit {

namespace {

// What the pairing and the lines need of a chunk, noted during the walk so
// that the archive itself need not be held: a plain one is compared by
// reading both files a piece at a time.
struct ChunkNote {
  // Where the chunk starts in the archive's content, used to reread its bytes after the walk.
  std::int64_t offset = 0;
  std::int32_t length = 0;
  std::int32_t tag = 0;
  std::int32_t kind = kOtherPayload;
  std::int32_t payload_size = 0;
  std::uint32_t name_at = 0;  // in the archive's names
  std::uint32_t name_size = 0;
  bool resource = false;
  bool well_formed = false;
  // The tag is copied here because the chunk's head bytes are valid only during the visit.
  char tag_text[4] = {};
  std::uint8_t tag_size = 0;
};

struct WalkedArchive {
  ArchiveReader reader;
  std::vector<ChunkNote> chunks;
  std::string names;  // every resource name, one after another

  // Notes hold offsets into `names` rather than views, because appending to the string during the
  // walk may move its storage.
  std::string_view Name(const ChunkNote& note) const {
    return std::string_view(names).substr(note.name_at, note.name_size);
  }
};

Status ReadChunks(const std::string& path, WalkedArchive& archive) {
  // The callback copies all it needs, since the ReadChunk it is given lasts only for that visit.
  const WalkResult walk = archive.reader.Walk(path, [&archive](const ReadChunk& chunk) {
    ChunkNote note;
    note.offset = chunk.offset;
    note.length = chunk.length;
    note.tag = chunk.view.tag;
    const std::string_view tag = TagTextView(chunk.head);
    std::copy(tag.begin(), tag.end(), note.tag_text);
    note.tag_size = static_cast<std::uint8_t>(tag.size());
    if (chunk.view.resource) {
      note.resource = true;
      note.well_formed = chunk.view.well_formed();
      note.kind = chunk.view.kind;
      note.payload_size = chunk.view.payload_size;
      note.name_at = static_cast<std::uint32_t>(archive.names.size());
      note.name_size = static_cast<std::uint32_t>(chunk.view.name.size());
      archive.names += chunk.view.name;
    }
    archive.chunks.push_back(note);
  });
  if (!walk.status.ok()) {
    // The path is prefixed unless the message already contains it, so every failure names the
    // archive it came from.
    if (walk.status.message().find(path) != std::string::npos) return walk.status;
    return {walk.status.kind(), path + ": " + walk.status.message()};
  }
  return Status::Ok();
}

// Compares `count` bytes at `a_at` in A with those at `b_at` in B, a piece
// at a time. Unreadable bytes count as different.
class RangeCompare {
 public:
  RangeCompare(ArchiveReader& a, ArchiveReader& b) : a_(a), b_(b) {}

  bool Same(std::int64_t a_at, std::int64_t b_at, std::int64_t count) {
    while (count > 0) {
      // At most a mebibyte per round: a 2.5 MiB chunk is compared as 1, 1 and 0.5 MiB, stopping at
      // the first round that differs.
      const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
      const std::span<std::uint8_t> a_bytes(a_buffer_.data(), piece);
      const std::span<std::uint8_t> b_bytes(b_buffer_.data(), piece);
      if (!a_.ReadContent(a_at, a_bytes) || !b_.ReadContent(b_at, b_bytes) ||
          std::memcmp(a_bytes.data(), b_bytes.data(), piece) != 0) {
        return false;
      }
      a_at += static_cast<std::int64_t>(piece);
      b_at += static_cast<std::int64_t>(piece);
      count -= static_cast<std::int64_t>(piece);
    }
    return true;
  }

 private:
  static constexpr std::int64_t kPiece = 1024 * 1024;
  ArchiveReader& a_;
  ArchiveReader& b_;
  std::vector<std::uint8_t> a_buffer_ = std::vector<std::uint8_t>(kPiece);
  std::vector<std::uint8_t> b_buffer_ = std::vector<std::uint8_t>(kPiece);
};

// The header of a well-formed resource chunk without its two size fields,
// which change with the payload: tag, bytes 8..23, and from 28 to the payload.
bool SameHeaderFields(RangeCompare& compare, const ChunkNote& a, const ChunkNote& b) {
  // The bytes before each payload; if these lengths differ, the headers differ and no bytes need
  // reading.
  const std::int64_t a_end = a.length - a.payload_size;
  const std::int64_t b_end = b.length - b.payload_size;
  return a_end == b_end && compare.Same(a.offset, b.offset, 4) &&
         compare.Same(a.offset + kChunkHeaderSize, b.offset + kChunkHeaderSize,
                      kPayloadSizeOffset - kChunkHeaderSize) &&
         compare.Same(a.offset + kResourceNameOffset, b.offset + kResourceNameOffset,
                      a_end - kResourceNameOffset);
}

ChangedPart PartChanged(RangeCompare& compare, const ChunkNote& a, const ChunkNote& b) {
  // A chunk that is not a well-formed resource on either side has no header/payload split, so its
  // whole content is reported as changed.
  if (!a.well_formed || !b.well_formed) return ChangedPart::kContent;
  const bool header = !SameHeaderFields(compare, a, b);
  // Differing payload sizes count as a payload change without any read.
  const bool payload = a.payload_size != b.payload_size ||
                       !compare.Same(a.offset + a.length - a.payload_size,
                                     b.offset + b.length - b.payload_size, a.payload_size);
  if (header && payload) return ChangedPart::kBoth;
  return header ? ChangedPart::kHeader : ChangedPart::kPayload;
}

// Where each chunk of B found its pair in A, by name or by tag and occurrence.
std::vector<std::int32_t> Pair(const WalkedArchive& a, const WalkedArchive& b) {
  // Each name or tag keeps A's indices in order plus how many are taken. With tex\a.tga at A 3 and
  // 9 and at B 5, 7 and 12, B's 5 pairs with 3, 7 pairs with 9, and 12 stays unpaired.
  struct Occurrences {
    std::vector<std::int32_t> indices;
    std::size_t used = 0;
  };
  // Keys view each archive's `names`, which outlive both maps inside DiffArchives.
  std::unordered_map<std::string_view, Occurrences> by_name;
  std::unordered_map<std::int32_t, Occurrences> by_tag;
  const auto slot = [&](const WalkedArchive& archive, const ChunkNote& note) -> Occurrences& {
    // Resource and non-resource chunks sit in different maps, so they never pair, even when their
    // tags match.
    return note.resource ? by_name[archive.Name(note)] : by_tag[note.tag];
  };
  for (std::size_t i = 0; i < a.chunks.size(); ++i) {
    slot(a, a.chunks[i]).indices.push_back(static_cast<std::int32_t>(i));
  }
  std::vector<std::int32_t> pair(b.chunks.size(), -1);
  for (std::size_t j = 0; j < b.chunks.size(); ++j) {
    Occurrences& found = slot(b, b.chunks[j]);
    if (found.used < found.indices.size()) pair[j] = found.indices[found.used++];
  }
  return pair;
}

// The paired chunks of B that keep their order relative to one another: the
// longest run of increasing A positions. The others moved; picking the
// longest run keeps an inserted chunk from counting every later one as moved.
std::vector<bool> InOrder(const std::vector<std::int32_t>& pair) {
  // tails[k] is the B position that ends the best run of length k + 1. Their A positions increase
  // along tails, which is what lets lower_bound find where each new pair fits.
  std::vector<std::int32_t> tails;  // positions in B, by run length
  std::vector<std::int32_t> previous(pair.size(), -1);
  for (std::size_t j = 0; j < pair.size(); ++j) {
    if (pair[j] < 0) continue;
    const auto at = std::lower_bound(tails.begin(), tails.end(), pair[j],
                                     [&](std::int32_t t, std::int32_t a) { return pair[t] < a; });
    // Each entry is linked to the run it extends, so the longest run can be traced back from its
    // last element.
    if (at != tails.begin()) previous[j] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<std::int32_t>(j));
    } else {
      *at = static_cast<std::int32_t>(j);
    }
  }
  std::vector<bool> kept(pair.size(), false);
  // With pair {0, 2, 1, 3}, the trace runs 3, 2, 0, so B's chunks 0, 2 and 3 are kept and B's
  // chunk 1 counts as moved.
  for (std::int32_t j = tails.empty() ? -1 : tails.back(); j >= 0; j = previous[j]) kept[j] = true;
  return kept;
}

ChunkDifference Describe(ChunkChange change, const WalkedArchive& archive, const ChunkNote& note) {
  ChunkDifference difference;
  difference.change = change;
  // Kind and name stay empty for a non-resource chunk, and DifferenceLine relies on that to leave
  // them out.
  difference.tag = DisplayText(std::string_view(note.tag_text, note.tag_size));
  if (note.resource) {
    difference.kind = KindText(note.kind);
    difference.name = DisplayText(archive.Name(note));
  }
  return difference;
}

}  // namespace

ArchiveDiff DiffArchives(const std::string& a_path, const std::string& b_path, bool list_moves) {
  ArchiveDiff diff;
  WalkedArchive a, b;
  // An unreadable archive ends the diff with its status and no differences; A is read before B.
  if (diff.status = ReadChunks(a_path, a); !diff.status.ok()) return diff;
  if (diff.status = ReadChunks(b_path, b); !diff.status.ok()) return diff;

  const std::vector<std::int32_t> pair = Pair(a, b);
  const std::vector<bool> in_order = InOrder(pair);
  // Marks the chunks of A that some chunk of B took; the rest become removals.
  std::vector<bool> paired(a.chunks.size(), false);
  for (const std::int32_t i : pair) {
    if (i >= 0) paired[static_cast<std::size_t>(i)] = true;
  }
  RangeCompare compare(a.reader, b.reader);

  // Chunks only in A are listed before the first chunk of B that follows
  // them in A's order, as a line-by-line diff places its removals.
  std::size_t next_removed = 0;
  // next_removed only moves forward, so each chunk of A is listed at most once, and never after a
  // later position has been passed.
  const auto removed_before = [&](std::size_t end) {
    for (; next_removed < end; ++next_removed) {
      if (paired[next_removed]) continue;
      const ChunkNote& note = a.chunks[next_removed];
      ChunkDifference removed = Describe(ChunkChange::kRemoved, a, note);
      removed.a_number = static_cast<std::int32_t>(next_removed) + 1;
      removed.a_size = note.length;
      diff.differences.push_back(std::move(removed));
      ++diff.summary.removed;
    }
  };

  for (std::size_t j = 0; j < b.chunks.size(); ++j) {
    const ChunkNote& b_note = b.chunks[j];
    const auto b_number = static_cast<std::int32_t>(j) + 1;
    if (pair[j] < 0) {
      ChunkDifference added = Describe(ChunkChange::kAdded, b, b_note);
      added.b_number = b_number;
      added.b_size = b_note.length;
      diff.differences.push_back(std::move(added));
      ++diff.summary.added;
      continue;
    }
    const auto i = static_cast<std::size_t>(pair[j]);
    // Removals are flushed only before in-order pairs, because a moved chunk's A position says
    // nothing about where B's order stands. With A 0, 1, 2 and B pairing 0 and 2, A's 1 is listed
    // just before the pair of 2.
    if (in_order[j]) removed_before(i);
    const ChunkNote& a_note = a.chunks[i];
    // Lengths are compared first, so chunks of different sizes are never read here.
    const bool same =
        a_note.length == b_note.length && compare.Same(a_note.offset, b_note.offset, a_note.length);
    if (same && in_order[j]) {
      ++diff.summary.same;
      continue;
    }
    // The same bytes out of order are kMoved; any byte difference is kChanged, whether or not the
    // chunk also moved.
    ChunkDifference difference =
        Describe(same ? ChunkChange::kMoved : ChunkChange::kChanged, b, b_note);
    difference.a_number = static_cast<std::int32_t>(i) + 1;
    difference.b_number = b_number;
    difference.a_size = a_note.length;
    difference.b_size = b_note.length;
    if (same) {
      ++diff.summary.same;
      ++diff.summary.moved;
      // Moves are always counted in the summary; list_moves only decides whether they also get a
      // line.
      if (!list_moves) continue;
    } else {
      difference.part = PartChanged(compare, a_note, b_note);
      ++diff.summary.changed;
    }
    diff.differences.push_back(std::move(difference));
  }
  // Flushes A's unpaired chunks left after the last in-order pair, so removals at A's end come
  // last.
  removed_before(a.chunks.size());
  return diff;
}

// kContent yields empty text, and DifferenceLine then prints no part for it.
std::string_view ChangedPartText(ChangedPart part) {
  switch (part) {
    case ChangedPart::kPayload:
      return "payload";
    case ChangedPart::kHeader:
      return "header";
    case ChangedPart::kBoth:
      return "header and payload";
    case ChangedPart::kContent:
      break;
  }
  return "";
}

std::string DifferenceLine(const ChunkDifference& difference) {
  std::string line;
  // Changed and moved lines show both numbers, added ones only B's and removed ones only A's.
  const auto number_pair = [&] {
    line += std::to_string(difference.a_number) + " -> " + std::to_string(difference.b_number);
  };
  switch (difference.change) {
    case ChunkChange::kChanged:
      line = "~ ";
      number_pair();
      break;
    case ChunkChange::kMoved:
      line = "> ";
      number_pair();
      break;
    case ChunkChange::kAdded:
      line = "+ " + std::to_string(difference.b_number);
      break;
    case ChunkChange::kRemoved:
      line = "- " + std::to_string(difference.a_number);
      break;
  }
  line += "  " + difference.tag;
  // An empty kind, as Describe leaves for a non-resource chunk, drops both the kind and the name.
  if (!difference.kind.empty()) {
    line += "  ";
    line += difference.kind;
    line += "  " + difference.name;
  }
  line += "  ";
  switch (difference.change) {
    case ChunkChange::kChanged:
      if (const std::string_view part = ChangedPartText(difference.part); !part.empty()) {
        line += part;
        line += ' ';
      }
      line += GroupedDigits(difference.a_size) + " -> " + GroupedDigits(difference.b_size);
      break;
    case ChunkChange::kAdded:
    case ChunkChange::kMoved:
      // A moved chunk has the same length on both sides, so B's size alone is shown.
      line += GroupedDigits(difference.b_size);
      break;
    case ChunkChange::kRemoved:
      line += GroupedDigits(difference.a_size);
      break;
  }
  return line + " bytes";
}

// B has added + changed + same chunks and A has removed + changed + same, because moved chunks are
// counted in same too.
std::string SummaryLine(const DiffSummary& summary) {
  return std::to_string(summary.changed) + " changed, " + std::to_string(summary.added) +
         " added, " + std::to_string(summary.removed) + " removed, " +
         std::to_string(summary.moved) + " moved, " + std::to_string(summary.same) + " the same";
}

}  // namespace asrkit
