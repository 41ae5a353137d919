// Comparing two archives chunk by chunk. Resource chunks pair by name (the
// n-th chunk of a name in one with the n-th of that name in the other),
// every other chunk by tag and occurrence; each pair is then the same bytes,
// or changed in its payload, its header fields or both. Archives are
// compared by their content, so a plain archive and its wrapped twin are the
// same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace asrkit {

enum class ChunkChange { kChanged, kAdded, kRemoved, kMoved };

// What differs in a changed chunk. The length and payload size fields follow
// the payload, so they count for neither part.
enum class ChangedPart { kPayload, kHeader, kBoth, kContent /* not a resource: no parts */ };

struct ChunkDifference {
  ChunkChange change = ChunkChange::kChanged;
  std::int32_t a_number = 0;  // 1-based; 0 when only in B
  std::int32_t b_number = 0;  // 1-based; 0 when only in A
  std::string tag;            // as shown
  std::string_view kind;      // "" for a chunk that is not a resource chunk
  std::string name;           // as shown
  std::int32_t a_size = 0;    // whole chunk bytes, on the side that has it
  std::int32_t b_size = 0;
  ChangedPart part = ChangedPart::kContent;  // kChanged only
};

struct DiffSummary {
  std::int32_t changed = 0;
  std::int32_t added = 0;
  std::int32_t removed = 0;
  std::int32_t moved = 0;  // the same bytes in another order
  std::int32_t same = 0;   // unchanged chunks, moved ones included

  bool identical() const { return changed == 0 && added == 0 && removed == 0 && moved == 0; }
};

struct ArchiveDiff {
  Status status;  // an archive that could not be read; the message names it
  // In B's order, each chunk only in A where it stood among its neighbours.
  // Moves are listed only when asked for; the summary counts them always.
  std::vector<ChunkDifference> differences;
  DiffSummary summary;
};

ArchiveDiff DiffArchives(const std::string& a, const std::string& b, bool list_moves);

// "~ 12 -> 14  RSCF  DDS File  tex\rock.tga  payload 43,776 -> 87,424 bytes",
// "+ 15  RSCF  WAV File  snd\new.wav  8,192 bytes", "- 7  TXST  1,024 bytes",
// "> 3 -> 5  RSCF  DDS File  tex\a.tga  8,192 bytes".
std::string DifferenceLine(const ChunkDifference& difference);
// "2 changed, 1 added, 1 removed, 0 moved, 40 the same".
std::string SummaryLine(const DiffSummary& summary);

// "payload", "header", "header and payload", or "" for a chunk with no parts.
std::string_view ChangedPartText(ChangedPart part);

}  // namespace asrkit
