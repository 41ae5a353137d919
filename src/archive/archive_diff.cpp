#include "archive_diff.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>

#include "archive_format.h"
#include "archive_state.h"
#include "archive_wrapper.h"
#include "chunk_walk.h"
#include "display_text.h"
#include "open_archive.h"
#include "resource_chunk.h"

namespace asrkit {

namespace {

using Bytes = std::span<const std::uint8_t>;

// An archive's content read and walked, its chunks' bytes in order.
struct WalkedArchive {
  ArchiveState state;
  std::vector<Bytes> chunks;
};

Status ReadChunks(const std::string& path, WalkedArchive& archive) {
  const WalkResult walk = ExploreArchive(archive.state, path);
  if (!walk.status.ok()) {
    if (walk.status.message().find(path) != std::string::npos) return walk.status;
    return {walk.status.kind(), path + ": " + walk.status.message()};
  }
  archive.chunks.reserve(static_cast<std::size_t>(walk.count));
  ChunkCursor cursor(std::as_const(archive.state.ArchiveImage).bytes());
  for (std::int32_t i = 0; i < walk.count; ++i) archive.chunks.push_back(cursor.Next());
  return Status::Ok();
}

bool SameBytes(Bytes a, Bytes b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The header of a well-formed resource chunk without its two size fields,
// which change with the payload: tag, bytes 8..23, and from 28 to the payload.
bool SameHeaderFields(const ChunkView& a, const ChunkView& b) {
  const auto part = [](const ChunkView& view, std::size_t from, std::size_t to) {
    return view.bytes.subspan(from, to - from);
  };
  const auto a_end = static_cast<std::size_t>(a.payload_offset());
  const auto b_end = static_cast<std::size_t>(b.payload_offset());
  return SameBytes(part(a, 0, 4), part(b, 0, 4)) &&
         SameBytes(part(a, kChunkHeaderSize, kPayloadSizeOffset),
                   part(b, kChunkHeaderSize, kPayloadSizeOffset)) &&
         SameBytes(part(a, kResourceNameOffset, a_end), part(b, kResourceNameOffset, b_end));
}

ChangedPart PartChanged(const ChunkView& a, const ChunkView& b) {
  if (!a.well_formed() || !b.well_formed()) return ChangedPart::kContent;
  const bool header = !SameHeaderFields(a, b);
  const bool payload = !SameBytes(a.payload, b.payload);
  if (header && payload) return ChangedPart::kBoth;
  return header ? ChangedPart::kHeader : ChangedPart::kPayload;
}

// Where each chunk of B found its pair in A, by name or by tag and occurrence.
std::vector<std::int32_t> Pair(const std::vector<Bytes>& a, const std::vector<Bytes>& b) {
  struct Occurrences {
    std::vector<std::int32_t> indices;
    std::size_t used = 0;
  };
  std::unordered_map<std::string_view, Occurrences> by_name;
  std::unordered_map<std::int32_t, Occurrences> by_tag;
  const auto slot = [&](const ChunkView& view) -> Occurrences& {
    return view.resource ? by_name[view.name] : by_tag[view.tag];
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    slot(ViewChunk(a[i])).indices.push_back(static_cast<std::int32_t>(i));
  }
  std::vector<std::int32_t> pair(b.size(), -1);
  for (std::size_t j = 0; j < b.size(); ++j) {
    Occurrences& found = slot(ViewChunk(b[j]));
    if (found.used < found.indices.size()) pair[j] = found.indices[found.used++];
  }
  return pair;
}

// The paired chunks of B that keep their order relative to one another: the
// longest run of increasing A positions. The others moved; picking the
// longest run keeps an inserted chunk from counting every later one as moved.
std::vector<bool> InOrder(const std::vector<std::int32_t>& pair) {
  std::vector<std::int32_t> tails;  // positions in B, by run length
  std::vector<std::int32_t> previous(pair.size(), -1);
  for (std::size_t j = 0; j < pair.size(); ++j) {
    if (pair[j] < 0) continue;
    const auto at = std::lower_bound(tails.begin(), tails.end(), pair[j],
                                     [&](std::int32_t t, std::int32_t a) { return pair[t] < a; });
    if (at != tails.begin()) previous[j] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<std::int32_t>(j));
    } else {
      *at = static_cast<std::int32_t>(j);
    }
  }
  std::vector<bool> kept(pair.size(), false);
  for (std::int32_t j = tails.empty() ? -1 : tails.back(); j >= 0; j = previous[j]) kept[j] = true;
  return kept;
}

ChunkDifference Describe(ChunkChange change, const ChunkView& view) {
  ChunkDifference difference;
  difference.change = change;
  difference.tag = DisplayText(TagTextView(view.bytes));
  if (view.resource) {
    difference.kind = KindText(view.kind);
    difference.name = DisplayText(view.name);
  }
  return difference;
}

}  // namespace

ArchiveDiff DiffArchives(const std::string& a_path, const std::string& b_path, bool list_moves) {
  ArchiveDiff diff;
  WalkedArchive a, b;
  if (diff.status = ReadChunks(a_path, a); !diff.status.ok()) return diff;
  if (diff.status = ReadChunks(b_path, b); !diff.status.ok()) return diff;

  const std::vector<std::int32_t> pair = Pair(a.chunks, b.chunks);
  const std::vector<bool> in_order = InOrder(pair);
  std::vector<bool> paired(a.chunks.size(), false);
  for (const std::int32_t i : pair) {
    if (i >= 0) paired[static_cast<std::size_t>(i)] = true;
  }

  // Chunks only in A are listed before the first chunk of B that follows
  // them in A's order, as a line-by-line diff places its removals.
  std::size_t next_removed = 0;
  const auto removed_before = [&](std::size_t end) {
    for (; next_removed < end; ++next_removed) {
      if (paired[next_removed]) continue;
      ChunkDifference removed = Describe(ChunkChange::kRemoved, ViewChunk(a.chunks[next_removed]));
      removed.a_number = static_cast<std::int32_t>(next_removed) + 1;
      removed.a_size = static_cast<std::int32_t>(a.chunks[next_removed].size());
      diff.differences.push_back(std::move(removed));
      ++diff.summary.removed;
    }
  };

  for (std::size_t j = 0; j < b.chunks.size(); ++j) {
    const ChunkView b_view = ViewChunk(b.chunks[j]);
    const auto b_number = static_cast<std::int32_t>(j) + 1;
    const auto b_size = static_cast<std::int32_t>(b.chunks[j].size());
    if (pair[j] < 0) {
      ChunkDifference added = Describe(ChunkChange::kAdded, b_view);
      added.b_number = b_number;
      added.b_size = b_size;
      diff.differences.push_back(std::move(added));
      ++diff.summary.added;
      continue;
    }
    const auto i = static_cast<std::size_t>(pair[j]);
    if (in_order[j]) removed_before(i);
    const ChunkView a_view = ViewChunk(a.chunks[i]);
    const bool same = SameBytes(a.chunks[i], b.chunks[j]);
    if (same && in_order[j]) {
      ++diff.summary.same;
      continue;
    }
    ChunkDifference difference =
        Describe(same ? ChunkChange::kMoved : ChunkChange::kChanged, b_view);
    difference.a_number = static_cast<std::int32_t>(i) + 1;
    difference.b_number = b_number;
    difference.a_size = static_cast<std::int32_t>(a.chunks[i].size());
    difference.b_size = b_size;
    if (same) {
      ++diff.summary.same;
      ++diff.summary.moved;
      if (!list_moves) continue;
    } else {
      difference.part = PartChanged(a_view, b_view);
      ++diff.summary.changed;
    }
    diff.differences.push_back(std::move(difference));
  }
  removed_before(a.chunks.size());
  return diff;
}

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
      line += GroupedDigits(difference.b_size);
      break;
    case ChunkChange::kRemoved:
      line += GroupedDigits(difference.a_size);
      break;
  }
  return line + " bytes";
}

std::string SummaryLine(const DiffSummary& summary) {
  return std::to_string(summary.changed) + " changed, " + std::to_string(summary.added) +
         " added, " + std::to_string(summary.removed) + " removed, " +
         std::to_string(summary.moved) + " moved, " + std::to_string(summary.same) + " the same";
}

}  // namespace asrkit
