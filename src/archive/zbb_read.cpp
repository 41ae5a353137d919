/*
 * Inflates the blocks of an AsuraZbb archive into the caller's image. The reading thread walks the
 * block headers in file order. It checks each block's sizes against the file and the image that
 * remain, and gives the block the next slice of the image. With more than one core, blocks of up
 * to kMostQueuedBlock compressed bytes are copied and queued for worker threads; larger blocks,
 * and every block on one core, inflate on the reading thread straight from the file. FirstFailure
 * keeps the failure of the earliest block, so the message never depends on timing. The workers are
 * joined before the result is returned, so every write into the image is finished by then.
 */
#include "zbb_read.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "archive_format.h"
#include "archive_wrapper.h"
#include "buffered_input.h"
#include "work_queue.h"
#include "wrapped_read.h"
#include "zlib_stream.h"

namespace asrkit {

namespace {

// Larger blocks inflate on the reading thread, straight from the file, so
// that the compressed bytes held at once stay small.
constexpr std::uint32_t kMostQueuedBlock = 1024 * 1024;

struct Block {
  // The number orders failures in FirstFailure, and `out` is the block's own slice of the image.
  std::int32_t number = 0;  // from 1
  std::int64_t offset = 0;  // of its header in the file
  std::uint32_t compressed = 0;
  std::span<std::uint8_t> out;
};

std::string Subject(const Block& block) {
  return "Block " + std::to_string(block.number) + " of the AsuraZbb archive (at offset " +
         std::to_string(block.offset) + ")";
}

Status Refused(const Block& block, const std::string& why) {
  return {ErrorKind::kMalformed, Subject(block) + " " + why};
}

std::string Bytes(std::int64_t n) { return GroupedDigits(n) + " bytes"; }

// The failure of the block that comes first in the file wins, whichever
// thread met it, so the message does not depend on timing.
class FirstFailure {
 public:
  void Note(std::int32_t number, Status status) {
    std::lock_guard lock(mutex_);
    // `number_` starts at the largest int32, so the first note is always taken. If block 5 notes
    // and then block 3 does, block 3 replaces it, and a later note from block 7 is ignored.
    if (number < number_) {
      number_ = number;
      status_ = std::move(status);
    }
  }
  // failed() and Needless() read the atomic without the lock, so both the reading thread and the
  // workers can poll them cheaply.
  bool failed() const { return number_ != kNone; }
  // Blocks after a failed one need not be inflated; those before still must,
  // as one of them may fail first.
  bool Needless(std::int32_t number) const { return number > number_; }
  Status Take() {
    std::lock_guard lock(mutex_);
    // The status is moved out, so Take is meant to be called once, after the workers are joined.
    return std::move(status_);
  }

 private:
  static constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  std::mutex mutex_;
  std::atomic<std::int32_t> number_ = kNone;
  Status status_;
};

struct Job {
  Block block;
  std::vector<std::uint8_t> bytes;
};

// Threads that inflate queued blocks until the queue closes; joined when it goes.
class Inflaters {
 public:
  // The queue holds at most twice as many jobs as there are workers. With 8 workers that is 16
  // jobs of at most 1 MiB of compressed bytes each.
  explicit Inflaters(FirstFailure& failure) : failure_(failure), queue_(2 * WorkerCount()) {}
  ~Inflaters() { Finish(); }
  Inflaters(const Inflaters&) = delete;
  Inflaters& operator=(const Inflaters&) = delete;

  void Add(Job job) {
    // Threads start on the first Add, so an archive whose blocks all inflate on the reading thread
    // starts none.
    if (threads_.empty()) {
      for (unsigned i = 0; i < WorkerCount(); ++i) threads_.emplace_back([this] { Work(); });
    }
    queue_.Push(std::move(job));
  }
  void Finish() {
    queue_.Close();
    for (std::thread& thread : threads_) thread.join();
    // Clearing the list means the destructor's later call joins nothing again.
    threads_.clear();
  }

 private:
  void Work() {
    while (std::optional<Job> job = queue_.Pop()) {
      // Skipped jobs are still popped, so the queue keeps draining and Push does not wait on them.
      if (failure_.Needless(job->block.number)) continue;
      try {
        // Each job writes only its own slice of the image, so the workers share no output and take
        // no lock for it.
        const InflateOutcome outcome = InflateExactly(job->bytes, job->block.out);
        if (Status status = InflateRefusal(outcome, Subject(job->block),
                                           static_cast<std::int64_t>(job->block.out.size()),
                                           job->block.compressed);
            !status.ok()) {
          failure_.Note(job->block.number, std::move(status));
        }
      } catch (const std::bad_alloc&) {
        // An allocation failure becomes this block's failure instead of leaving the thread.
        failure_.Note(job->block.number, {ErrorKind::kTooLarge, "Out of memory"});
      }
    }
  }

  FirstFailure& failure_;
  WorkQueue<Job> queue_;
  std::vector<std::thread> threads_;
};

// Inflates a block on this thread, from the file.
Status InflateHere(BufferedInput& in, const Block& block) {
  // This is the same piecewise feed as the AsuraZlb stream, bounded by the block's compressed
  // size.
  constexpr std::size_t kPiece = 256 * 1024;
  ExactInflater inflater(block.out);
  std::int64_t left = block.compressed;
  for (;;) {
    const auto piece = in.Next(static_cast<std::size_t>(std::min<std::int64_t>(left, kPiece)));
    if (piece.empty() && left > 0) {
      return in.failed() ? Status{ErrorKind::kShortRead, "Cannot read " + Subject(block)}
                         : Refused(block, "is cut short");
    }
    left -= static_cast<std::int64_t>(piece.size());
    if (const auto outcome = inflater.Feed(piece, left == 0)) {
      return InflateRefusal(*outcome, Subject(block), static_cast<std::int64_t>(block.out.size()),
                            block.compressed);
    }
  }
}

// Why a block cannot have these sizes; ok when it can.
Status SizesRefusal(const Block& block, std::int64_t compressed, std::int64_t inflated,
                    std::int64_t available, std::int64_t left) {
  // With 1,000 bytes of image and 900 already filled, `left` is 100, so a block declaring 150
  // inflated is refused by the second check.
  if (compressed > available) {
    return Refused(block, "is cut short: it declares " + Bytes(compressed) +
                              " compressed and the file holds " + Bytes(available) +
                              " after its header");
  }
  if (inflated > left) {
    return Refused(block, "declares " + Bytes(inflated) + " inflated, more than the " +
                              Bytes(left) + " left of the archive's total");
  }
  if (inflated > compressed * kMostInflateRatio) {
    return Refused(block, "declares " + Bytes(inflated) + " inflated, more than " +
                              Bytes(compressed) + " compressed can hold");
  }
  return Status::Ok();
}

std::uint32_t BE32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         std::uint32_t{at[3]};
}

}  // namespace

ZbbBlocks InflateZbbBlocks(BufferedInput& in, std::int64_t file_size,
                           std::span<std::uint8_t> image) {
  ZbbBlocks result;
  FirstFailure failure;
  Inflaters inflaters(failure);
  // On one core no job is ever queued, and every block goes through InflateHere.
  const bool parallel = WorkerCount() > 1;
  std::size_t done = 0;
  // Reading stops once the image is full or any block has failed.
  while (done < image.size() && !failure.failed()) {
    Block block;
    block.number = result.count + 1;
    block.offset = in.position();
    std::array<std::uint8_t, kZbbBlockHeaderSize> header{};
    if (!in.ReadExactly(header)) {
      failure.Note(block.number,
                   in.failed()
                       ? Status{ErrorKind::kShortRead, "Cannot read " + Subject(block)}
                       : Status{ErrorKind::kMalformed,
                                "The AsuraZbb archive is cut short: its blocks end at "
                                "offset " +
                                    std::to_string(block.offset) + " with " +
                                    Bytes(static_cast<std::int64_t>(done)) + " of " +
                                    Bytes(static_cast<std::int64_t>(image.size())) + " inflated"});
      break;
    }
    // `available` is measured after the block's header, so the header's own bytes do not count.
    const std::int64_t available = file_size - in.position();
    const auto left = static_cast<std::int64_t>(image.size() - done);
    const std::uint32_t compressed = static_cast<std::uint32_t>(ReadLE32(header.data()));
    const std::uint32_t inflated = static_cast<std::uint32_t>(ReadLE32(header.data() + 4));
    if (Status status = SizesRefusal(block, compressed, inflated, available, left); !status.ok()) {
      // Console versions write the sizes big-endian.
      const bool big_endian =
          block.number == 1 &&
          SizesRefusal(block, BE32(header.data()), BE32(header.data() + 4), available, left).ok();
      failure.Note(block.number, big_endian ? Status{ErrorKind::kUnsupported,
                                                     "This is " + std::string(kBigEndianText)}
                                            : std::move(status));
      break;
    }
    block.compressed = compressed;
    // The checks have ensured inflated ≤ left, so the slice lies inside the image.
    block.out = image.subspan(done, inflated);
    if (result.count == 0) result.first_block = static_cast<std::int32_t>(inflated);
    ++result.count;
    done += inflated;
    // Queued blocks carry a copy of their compressed bytes, so reading can move on while a worker
    // inflates them.
    if (parallel && compressed <= kMostQueuedBlock) {
      Job job{block, std::vector<std::uint8_t>(compressed)};
      if (!in.ReadExactly(job.bytes)) {
        failure.Note(block.number,
                     in.failed() ? Status{ErrorKind::kShortRead, "Cannot read " + Subject(block)}
                                 : Refused(block, "is cut short"));
        break;
      }
      inflaters.Add(std::move(job));
    } else if (Status status = InflateHere(in, block); !status.ok()) {
      failure.Note(block.number, std::move(status));
    }
  }
  // The workers are joined first, so a queued block's failure is in `failure` before it is read.
  inflaters.Finish();
  // The status holds the failure of the lowest-numbered block, whichever thread met it.
  if (failure.failed()) result.status = failure.Take();
  return result;
}

}  // namespace asrkit
