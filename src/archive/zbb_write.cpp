// AsuraZbb's writer: the content is cut into blocks that view the chunk
// table, each deflated on a worker thread into a slot of its own, and the
// slots are written in file order. A slot is reused only once written, so
// that memory stays at a few blocks whatever the archive's size.
#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "archive_content.h"
#include "archive_format.h"
#include "archive_state.h"
#include "file_io.h"
#include "work_queue.h"
#include "wrapped_write.h"
#include "zlib_stream.h"

namespace asrkit {

namespace {

// One block in flight. The main thread sets pieces, inflated and chunks_done and then calls Start.
// A worker then owns the slot until it sets done. write_next reads out only after Wait, and the
// slot is refilled only after its block has been written.
struct Slot {
  std::vector<std::span<const std::uint8_t>> pieces;
  std::int32_t inflated = 0;
  std::int32_t chunks_done = 0;   // chunks wholly inside this block and the ones before
  std::vector<std::uint8_t> out;  // the block's header, then its stream
  bool done = false;
  // Set when Compress throws bad_alloc, so the failure is rethrown by write_next on the writing
  // thread and does not end the worker.
  bool out_of_memory = false;
};

// A pool of WorkerCount() threads popping slot indexes from one queue. done flags are guarded by
// mutex_, and done_ is signalled for each finished slot. `slots` is declared before the
// Compressors in WriteZbb, so the threads are joined before the slots go away.
class Compressors {
 public:
  explicit Compressors(std::vector<Slot>& slots) : slots_(slots), queue_(slots.size()) {
    for (unsigned i = 0; i < WorkerCount(); ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Compressors() {
    queue_.Close();
    for (std::thread& thread : threads_) thread.join();
  }
  Compressors(const Compressors&) = delete;
  Compressors& operator=(const Compressors&) = delete;

  // done is cleared under the lock before the push, so a Wait on this index cannot see the
  // previous round's done = true.
  void Start(std::size_t slot) {
    {
      std::lock_guard lock(mutex_);
      slots_[slot].done = false;
    }
    queue_.Push(slot);
  }

  // The reference is read after the lock is released: the worker no longer touches the slot once
  // done is set, and it is not started again until its block is written.
  const Slot& Wait(std::size_t slot) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return slots_[slot].done; });
    return slots_[slot];
  }

 private:
  void Work() {
    // Each worker keeps one Deflater for all its blocks, and Reset reuses it.
    Deflater deflater(64 * 1024);
    while (const std::optional<std::size_t> index = queue_.Pop()) {
      Slot& slot = slots_[*index];
      slot.out_of_memory = false;
      try {
        Compress(deflater, slot);
      } catch (const std::bad_alloc&) {
        slot.out_of_memory = true;
      }
      std::lock_guard lock(mutex_);
      slot.done = true;
      // notify_all wakes the writer whichever slot it waits on, and it then rechecks its own
      // slot's flag.
      done_.notify_all();
    }
  }

  // Space for the block header is kept first, and the header is filled last, once the stream's
  // length is known. Only the last piece gets finish, so the pieces form one zlib stream.
  static void Compress(Deflater& deflater, Slot& slot) {
    slot.out.resize(kZbbBlockHeaderSize);
    const Deflater::Sink append = [&slot](std::span<const std::uint8_t> bytes) {
      slot.out.insert(slot.out.end(), bytes.begin(), bytes.end());
      return true;
    };
    deflater.Reset();
    for (std::size_t i = 0; i < slot.pieces.size(); ++i) {
      deflater.Compress(slot.pieces[i], i + 1 == slot.pieces.size(), append);
    }
    WriteLE32(slot.out.data(), static_cast<std::int32_t>(slot.out.size() - kZbbBlockHeaderSize));
    WriteLE32(slot.out.data() + 4, slot.inflated);
  }

  std::vector<Slot>& slots_;
  WorkQueue<std::size_t> queue_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

}  // namespace

// Writes the 16-byte file header at once: magic, wrapper.unknown and the total `size`, then every
// block in file order. The main thread fills slots and starts them, and once every slot is in use
// it writes the oldest block before refilling that block's slot. With twice as many slots as
// workers, the workers have queued blocks while the writer waits on one.
Status WriteZbb(AtomicFileWriter& writer, const ArchiveState& state, const ArchiveWrapper& wrapper,
                std::int32_t size, ProgressSink& progress) {
  std::array<std::uint8_t, kZbbHeaderSize> header{};
  std::copy(kZbbHeader.begin(), kZbbHeader.end(), header.begin());
  WriteLE32(header.data() + 8, static_cast<std::int32_t>(wrapper.unknown));
  WriteLE32(header.data() + 12, size);
  if (Status status = writer.WriteNow(header); !status.ok()) return status;

  // Clamped to 1 so each block takes at least one byte.
  const auto block_size = static_cast<std::size_t>(std::max(wrapper.block_size, 1));
  std::vector<Slot> slots(2 * WorkerCount());
  for (Slot& slot : slots) {
    // For example, a block_size of 65536 reserves 65569 bytes plus the header, enough for any
    // block of that size without reallocating.
    slot.out.reserve(static_cast<std::size_t>(DeflateBound(wrapper.block_size)) +
                     kZbbBlockHeaderSize);
  }
  Compressors compressors(slots);
  std::int32_t reported = 0;
  std::size_t written = 0;
  const auto write_next = [&]() -> Status {
    // `written` counts blocks already written. written % slots.size() is the slot that block was
    // started in, so blocks come out in the order they were cut.
    const Slot& slot = compressors.Wait(written++ % slots.size());
    if (slot.out_of_memory) throw std::bad_alloc();
    if (Status status = writer.WriteNow(slot.out); !status.ok()) return status;
    // Reports each position from reported up to chunks_done - 1. For example, with reported 3 and
    // chunks_done 5 it calls SetPosition(3) and then SetPosition(4).
    for (; reported < slot.chunks_done; ++reported) progress.SetPosition(reported);
    return Status::Ok();
  };

  ArchiveContent content(state);
  std::size_t blocks = 0;
  for (;; ++blocks) {
    const std::size_t index = blocks % slots.size();
    // A block reuses the slot of the block slots.size() earlier, which must be written first. With
    // 8 slots, block 8 waits for block 0.
    if (blocks >= slots.size()) {
      if (Status status = write_next(); !status.ok()) return status;
    }
    Slot& slot = slots[index];
    slot.pieces.clear();
    std::size_t room = block_size;
    // Gathers up to block_size bytes across chunk boundaries, asking content for at most `room`
    // bytes each time.
    while (room > 0) {
      const auto piece = content.Next(room);
      if (piece.empty()) break;
      slot.pieces.push_back(piece);
      room -= piece.size();
    }
    // No content is left, so this slot is not started and `blocks` counts only started blocks.
    if (slot.pieces.empty()) break;
    // For example, with block_size 65536 and 1000 bytes of room left, the block inflates to 64536
    // bytes.
    slot.inflated = static_cast<std::int32_t>(block_size - room);
    slot.chunks_done = content.chunks_done();
    compressors.Start(index);
  }
  // Writes the blocks still in flight, oldest first.
  while (written < blocks) {
    if (Status status = write_next(); !status.ok()) return status;
  }
  return Status::Ok();
}

}  // namespace asrkit
