/*
 * Searches archives for chunks whose tag, name or payload kind match a query, in parallel but
 * reported in walk order. SearchPaths first collects every walk step. Worker threads then take
 * files through Results and search each one with SearchArchive and a single shared ChunkMatcher.
 * Meanwhile the calling thread waits for each file's result in turn and hands matches and troubles
 * to the listener. Results bounds how far the workers may run ahead of the reporting, and a guard
 * stops them on any exit so the jthreads can be joined.
 */
#include "chunk_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <variant>

#include "archive_format.h"
#include "display_text.h"
#include "file_io.h"
#include "name_fold.h"
#include "work_queue.h"

namespace asrkit {

namespace {

// The query and the chunk texts pass through the same display conversion and folding, so a
// comparison between them sees text as it is shown.
std::string ShownKey(std::string_view bytes) { return FoldKey(DisplayText(bytes)); }

// The status with the archive's path in its message, as every caller shows it.
Status NamingPath(Status status, const std::string& path) {
  // The status is left unchanged when it is ok or its message already holds the path, so the path
  // is never named twice.
  if (status.ok() || status.message().find(path) != std::string::npos) return status;
  return {status.kind(), path + ": " + status.message()};
}

}  // namespace

std::optional<std::int32_t> KindFromWord(std::string_view word) {
  if (word == "dds") return kDdsPayload;
  if (word == "wav") return kRiffPayload;
  if (word == "file") return kOtherPayload;
  return std::nullopt;
}

// Each query text is folded once here, instead of once for every chunk compared.
ChunkMatcher::ChunkMatcher(const ChunkQuery& query)
    : text_key_(ShownKey(query.text)), tag_key_(ShownKey(query.tag)), kind_(query.kind) {}

bool ChunkMatcher::Matches(const ReadChunk& chunk) const {
  const ChunkView& view = chunk.view;
  // An empty tag key accepts any tag.
  if (!tag_key_.empty() && ShownKey(TagTextView(chunk.head)) != tag_key_) return false;
  // A chunk with no resource view has no name or kind, so it matches only a query that gives a tag
  // and nothing else.
  if (!view.resource) return tag_key_.size() > 0 && text_key_.empty() && !kind_;
  if (kind_ && view.kind != *kind_) return false;
  if (text_key_.empty()) return true;
  // Most names are ASCII: only those fold through the display rule's copy.
  return ShownKey(view.name).find(text_key_) != std::string::npos;
}

ArchiveMatches SearchArchive(const WalkedFile& file, const ChunkMatcher& matcher) {
  ArchiveMatches result;
  // When `named` is set the header check is skipped. Otherwise, a file whose first bytes are not
  // an archive head is left out with archive false and no trouble.
  if (!file.named) {
    InputFile input;
    if (Status status = input.Open(file.path); !status.ok()) {
      result.status = NamingPath(std::move(status), file.path);
      return result;
    }
    std::array<std::uint8_t, kHeaderSize> head{};
    const std::int64_t read = input.Read(head);
    if (read < 0) {
      result.status = {ErrorKind::kShortRead, "Cannot read " + file.path};
      return result;
    }
    // Only the bytes actually read are checked, so a file shorter than the header is judged on
    // what it holds.
    if (!IsArchiveHead(std::span(head).first(static_cast<std::size_t>(read)))) {
      result.archive = false;
      return result;
    }
  }
  ArchiveReader reader;
  const WalkResult walk = reader.Walk(file.path, [&](const ReadChunk& chunk) {
    if (!matcher.Matches(chunk)) return;
    const ChunkView& view = chunk.view;
    result.matches.push_back({chunk.number, chunk.offset, DisplayText(TagTextView(chunk.head)),
                              view.resource ? KindText(view.kind) : std::string_view(),
                              view.resource ? DisplayText(view.name) : std::string(),
                              chunk.length});
  });
  if (!walk.status.ok()) {
    // Matches before the damage are not reported: the archive is named instead.
    result.matches.clear();
    result.status = NamingPath(walk.status, file.path);
  }
  return result;
}

namespace {

// The walk's steps in order: a file to search or a trouble to report.
using WalkStep = std::variant<WalkedFile, Status>;

// The searches of files, done ahead by the workers and taken in order.
class Results {
 public:
  explicit Results(std::size_t count, std::size_t ahead) : results_(count), ahead_(ahead) {}

  // The next file for a worker, waiting while it would run too far ahead of
  // the reporting; nothing once every file is handed out or the search stops.
  std::optional<std::size_t> Take() {
    std::unique_lock lock(mutex_);
    // Workers wait while next_ is too far ahead: with ahead 8 and reported_ 3, files up to index
    // 10 may be taken.
    room_.wait(lock, [this] { return stopped_ || next_ < reported_ + ahead_; });
    // Waking for a stop and running past the last file both return nothing, which ends the
    // worker's loop.
    if (stopped_ || next_ >= results_.size()) return std::nullopt;
    return next_++;
  }
  void Put(std::size_t index, ArchiveMatches result) {
    std::lock_guard lock(mutex_);
    results_[index] = std::move(result);
    // notify_all is used because the reporting thread waits for one particular index, which
    // another waiter could otherwise swallow.
    ready_.notify_all();
  }
  ArchiveMatches Wait(std::size_t index) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return results_[index].has_value(); });
    ArchiveMatches result = std::move(*results_[index]);
    // The slot is emptied and reported_ moves past it, which lets waiting workers take further
    // files.
    results_[index].reset();
    reported_ = index + 1;
    room_.notify_all();
    return result;
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::vector<std::optional<ArchiveMatches>> results_;
  std::size_t ahead_;
  std::size_t next_ = 0;
  std::size_t reported_ = 0;
  bool stopped_ = false;
};

ArchiveMatches SearchQuietly(const WalkedFile& file, const ChunkMatcher& matcher) {
  try {
    return SearchArchive(file, matcher);
  } catch (const std::bad_alloc&) {
    ArchiveMatches failed;
    failed.status = {ErrorKind::kTooLarge, file.path + ": out of memory"};
    return failed;
  }
}

}  // namespace

SearchCounts SearchPaths(std::span<const std::string> paths, const ChunkQuery& query,
                         SearchListener& listener) {
  std::vector<WalkStep> steps;
  std::vector<std::size_t> files;  // where the files are among the steps
  // The whole walk finishes before any search begins. `steps` fixes the reporting order, and
  // `files` maps each file's number to its step.
  WalkFiles(
      paths,
      [&](WalkedFile file) {
        files.push_back(steps.size());
        steps.emplace_back(std::move(file));
      },
      [&](Status status) { steps.emplace_back(std::move(status)); });

  const ChunkMatcher matcher(query);
  const std::size_t workers = std::min<std::size_t>(WorkerCount(), files.size());
  // Workers may run up to four files each ahead of reporting. With no files there are no workers,
  // and the bound stays at least 4.
  Results results(files.size(), 4 * std::max<std::size_t>(workers, 1));
  // Stops the workers however this function ends, before they are joined.
  struct StopOnExit {
    Results& results;
    ~StopOnExit() { results.Stop(); }
  };
  std::vector<std::jthread> threads;
  // Declared after `threads` so it is destroyed first: Stop wakes every worker waiting in Take
  // before the jthreads join them.
  const StopOnExit stop{results};
  for (std::size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      while (const auto index = results.Take()) {
        results.Put(*index, SearchQuietly(std::get<WalkedFile>(steps[files[*index]]), matcher));
      }
    });
  }

  SearchCounts counts;
  std::size_t file_index = 0;
  const auto total = static_cast<std::int32_t>(files.size());
  for (const WalkStep& step : steps) {
    // On a cancel the loop ends early; StopOnExit then stops the workers, and any search still
    // running finishes before its thread is joined.
    if (listener.Cancelled()) break;
    if (const auto* trouble = std::get_if<Status>(&step)) {
      ++counts.troubles;
      listener.Trouble(*trouble);
      continue;
    }
    // Blocks until a worker has put this file's result, so reporting keeps the walk order whatever
    // order the searches finish in.
    const ArchiveMatches found = results.Wait(file_index++);
    // A file found not to be an archive counts as neither a trouble nor an archive, but it still
    // advances progress.
    if (!found.status.ok()) {
      ++counts.troubles;
      listener.Trouble(found.status);
    } else if (found.archive) {
      ++counts.archives;
      const std::string& path = std::get<WalkedFile>(step).path;
      for (const ChunkMatch& match : found.matches) listener.Matched(path, match);
      counts.matches += static_cast<std::int64_t>(found.matches.size());
    }
    // Progress is counted in files only; troubles from the walk itself do not move it.
    listener.Progress(static_cast<std::int32_t>(file_index), total);
  }
  return counts;
}

}  // namespace asrkit
