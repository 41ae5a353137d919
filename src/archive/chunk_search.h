// Finding resources across archives and folders: which chunks match a text,
// a tag and a kind, searched archive by archive on every core and reported
// in the walk's order, so that a run reads the same every time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive_files.h"
#include "archive_reader.h"
#include "result.h"

namespace asrkit {

struct ChunkQuery {
  std::string text;                  // found anywhere in the name, case-blind; "" for any
  std::string tag;                   // "" for any
  std::optional<std::int32_t> kind;  // a PayloadKindCode
};

// "dds", "wav" or "file" as the kind codes; nothing for another word.
std::optional<std::int32_t> KindFromWord(std::string_view word);

// The match rule. Names and tags are compared as they are shown (the one
// display rule), folded to one case, so that "É" finds "é" and a name that
// is not UTF-8 is found by the text people see. An empty text matches every
// resource chunk; with a tag and no text, every chunk of that tag.
class ChunkMatcher {
 public:
  explicit ChunkMatcher(const ChunkQuery& query);
  bool Matches(const ReadChunk& chunk) const;

 private:
  std::string text_key_;
  std::string tag_key_;
  std::optional<std::int32_t> kind_;
};

// A chunk that matched, with its texts as shown.
struct ChunkMatch {
  std::int32_t number = 0;  // 1-based
  std::int64_t offset = 0;  // in the archive's content: the file, unless wrapped
  std::string tag;
  std::string_view kind;  // "" for a chunk that is not a resource chunk
  std::string name;
  std::int32_t size = 0;  // the whole chunk's bytes
};

struct ArchiveMatches {
  Status status;        // why the archive could not be searched; the message names its path
  bool archive = true;  // false: a file met in a folder that is no archive, skipped
  std::vector<ChunkMatch> matches;
};

// One archive searched. A file met in a folder is first recognised by its
// first eight bytes, so that other files cost one small read; a plain
// archive is read a chunk header at a time, never whole.
ArchiveMatches SearchArchive(const WalkedFile& file, const ChunkMatcher& matcher);

// What a search over paths tells its caller, always on the calling thread
// and in the walk's order.
class SearchListener {
 public:
  virtual ~SearchListener() = default;
  virtual void Matched(const std::string& archive, const ChunkMatch& match) = 0;
  // An archive or folder that could not be read; the message names it.
  virtual void Trouble(const Status& status) = 0;
  // Called after each file: `done` of `total` files visited.
  virtual void Progress(std::int32_t /*done*/, std::int32_t /*total*/) {}
  // Asked between files; true stops the search.
  virtual bool Cancelled() { return false; }
};

struct SearchCounts {
  std::int64_t matches = 0;
  std::int32_t archives = 0;  // archives searched in full
  std::int32_t troubles = 0;
};

// Walks `paths` (archives and folders, see WalkFiles) and searches every
// archive found for chunks that `query` matches.
SearchCounts SearchPaths(std::span<const std::string> paths, const ChunkQuery& query,
                         SearchListener& listener);

}  // namespace asrkit
