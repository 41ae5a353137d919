// The content is cut into pieces that view the chunk table; each is deflated
// on a worker thread into a slot of its own, and the slots are written in
// file order. A slot is reused only once written, so that memory stays at a
// few pieces whatever the archive's size. The pieces are cut by their place
// in the content alone, so the bytes written never depend on the cores.
//
//   AsuraZbb: a piece per block, each a zlib stream of its own.
//   AsuraZlb: one zlib stream whose deflate data is the pieces' raw deflate
//             streams back to back, as pigz makes it: each piece starts from
//             the 32 KiB before it as its dictionary and ends on a byte
//             boundary (a sync flush), the last one ends the stream; the
//             pieces' Adler-32 sums are combined in order for its trailer.
#include "wrapped_write.h"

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
#include "zlib_stream.h"

namespace asrkit {

namespace {

// AsuraZlb's pieces: large enough that a piece's restart costs little, at
// least a window so that the piece before always fills a dictionary.
constexpr std::size_t kZlbPiece = 128 * 1024;
static_assert(kZlbPiece >= kDeflateWindow);

struct Slot {
  std::vector<std::span<const std::uint8_t>> pieces;
  // AsuraZlb: the content's last bytes before the pieces, and whether they
  // end the stream.
  std::vector<std::span<const std::uint8_t>> before;
  bool last = false;
  std::int32_t inflated = 0;
  std::int32_t chunks_done = 0;  // chunks wholly inside this piece and the ones before
  std::uint32_t adler = 0;       // AsuraZlb: of the pieces' bytes
  // AsuraZbb: the block's header, then its stream; AsuraZlb: the piece's deflate data.
  std::vector<std::uint8_t> out;
  bool done = false;
  bool out_of_memory = false;
};

class Compressors {
 public:
  Compressors(std::vector<Slot>& slots, WrapperKind kind)
      : slots_(slots), kind_(kind), queue_(slots.size()) {
    for (unsigned i = 0; i < WorkerCount(); ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Compressors() {
    queue_.Close();
    for (std::thread& thread : threads_) thread.join();
  }
  Compressors(const Compressors&) = delete;
  Compressors& operator=(const Compressors&) = delete;

  void Start(std::size_t slot) {
    {
      std::lock_guard lock(mutex_);
      slots_[slot].done = false;
    }
    queue_.Push(slot);
  }

  const Slot& Wait(std::size_t slot) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return slots_[slot].done; });
    return slots_[slot];
  }

 private:
  void Work() {
    const bool zlb = kind_ == WrapperKind::kZlb;
    Deflater deflater(64 * 1024, zlb ? DeflateFormat::kRaw : DeflateFormat::kZlib);
    std::vector<std::uint8_t> window;
    while (const std::optional<std::size_t> index = queue_.Pop()) {
      Slot& slot = slots_[*index];
      slot.out_of_memory = false;
      try {
        if (zlb) {
          CompressZlbPiece(deflater, window, slot);
        } else {
          CompressZbbBlock(deflater, slot);
        }
      } catch (const std::bad_alloc&) {
        slot.out_of_memory = true;
      }
      std::lock_guard lock(mutex_);
      slot.done = true;
      done_.notify_all();
    }
  }

  static void CompressZbbBlock(Deflater& deflater, Slot& slot) {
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

  static void CompressZlbPiece(Deflater& deflater, std::vector<std::uint8_t>& window, Slot& slot) {
    slot.out.clear();
    const Deflater::Sink append = [&slot](std::span<const std::uint8_t> bytes) {
      slot.out.insert(slot.out.end(), bytes.begin(), bytes.end());
      return true;
    };
    deflater.Reset();
    if (!slot.before.empty()) {
      window.clear();
      for (const auto bytes : slot.before) window.insert(window.end(), bytes.begin(), bytes.end());
      deflater.SetDictionary(window);
    }
    slot.adler = kAdler32Start;
    for (std::size_t i = 0; i < slot.pieces.size(); ++i) {
      slot.adler = Adler32(slot.adler, slot.pieces[i]);
      deflater.Compress(slot.pieces[i], slot.last && i + 1 == slot.pieces.size(), append);
    }
    if (!slot.last) deflater.Flush(append);
  }

  std::vector<Slot>& slots_;
  WrapperKind kind_;
  WorkQueue<std::size_t> queue_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

// The last window's worth of the bytes `pieces` view, as views.
void WindowBehind(const std::vector<std::span<const std::uint8_t>>& pieces,
                  std::vector<std::span<const std::uint8_t>>& window) {
  window.clear();
  std::size_t room = kDeflateWindow;
  for (auto it = pieces.rbegin(); it != pieces.rend() && room > 0; ++it) {
    const std::size_t n = std::min(room, it->size());
    window.push_back(it->last(n));
    room -= n;
  }
  std::reverse(window.begin(), window.end());
}

// Cuts the content into pieces of `piece_size` bytes, compresses them on
// every core and writes each slot's `out` in order; `written_slot` sees each
// slot once its bytes are out.
template <typename Written>
Status WritePieces(AtomicFileWriter& writer, const ArchiveState& state, WrapperKind kind,
                   std::size_t piece_size, std::int32_t size, ProgressSink& progress,
                   Written written_slot) {
  std::vector<Slot> slots(2 * WorkerCount());
  for (Slot& slot : slots) {
    slot.out.reserve(static_cast<std::size_t>(DeflateBound(static_cast<std::int64_t>(piece_size))) +
                     kZbbBlockHeaderSize);
  }
  Compressors compressors(slots, kind);
  std::int32_t reported = 0;
  std::size_t written = 0;
  const auto write_next = [&]() -> Status {
    const Slot& slot = compressors.Wait(written++ % slots.size());
    if (slot.out_of_memory) throw std::bad_alloc();
    if (Status status = writer.WriteNow(slot.out); !status.ok()) return status;
    written_slot(slot);
    for (; reported < slot.chunks_done; ++reported) progress.SetPosition(reported);
    return Status::Ok();
  };

  ArchiveContent content(state);
  std::int64_t handed_out = 0;
  std::size_t blocks = 0;
  for (;; ++blocks) {
    const std::size_t index = blocks % slots.size();
    if (blocks >= slots.size()) {
      if (Status status = write_next(); !status.ok()) return status;
    }
    Slot& slot = slots[index];
    if (blocks > 0) WindowBehind(slots[(blocks - 1) % slots.size()].pieces, slot.before);
    slot.pieces.clear();
    std::size_t room = piece_size;
    while (room > 0) {
      const auto piece = content.Next(room);
      if (piece.empty()) break;
      slot.pieces.push_back(piece);
      room -= piece.size();
    }
    if (slot.pieces.empty()) break;
    slot.inflated = static_cast<std::int32_t>(piece_size - room);
    handed_out += slot.inflated;
    slot.last = handed_out == size;
    slot.chunks_done = content.chunks_done();
    compressors.Start(index);
  }
  while (written < blocks) {
    if (Status status = write_next(); !status.ok()) return status;
  }
  return Status::Ok();
}

// One zlib stream; the header's compressed size is patched in at the end.
Status WriteZlb(AtomicFileWriter& writer, const ArchiveState& state, const ArchiveWrapper& wrapper,
                std::int32_t size, ProgressSink& progress) {
  std::array<std::uint8_t, kZlbHeaderSize + kZlibStreamHeader.size()> header{};
  std::copy(kZlbHeader.begin(), kZlbHeader.end(), header.begin());
  WriteLE32(header.data() + 8, static_cast<std::int32_t>(wrapper.unknown));
  WriteLE32(header.data() + 16, size);
  std::copy(kZlibStreamHeader.begin(), kZlibStreamHeader.end(), header.begin() + kZlbHeaderSize);
  if (Status status = writer.WriteNow(header); !status.ok()) return status;

  std::int64_t compressed = kZlibStreamHeader.size();
  std::uint32_t adler = kAdler32Start;
  const auto add = [&](const Slot& slot) {
    compressed += static_cast<std::int64_t>(slot.out.size());
    adler = Adler32Combine(adler, slot.adler, slot.inflated);
  };
  if (Status status = WritePieces(writer, state, WrapperKind::kZlb, kZlbPiece, size, progress, add);
      !status.ok()) {
    return status;
  }
  // The stream's trailer is big-endian.
  const std::array<std::uint8_t, 4> trailer{
      static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
      static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
  if (Status status = writer.WriteNow(trailer); !status.ok()) return status;
  compressed += static_cast<std::int64_t>(trailer.size());
  std::array<std::uint8_t, 4> field{};
  WriteLE32(field.data(), static_cast<std::int32_t>(compressed));
  return writer.Overwrite(12, field);
}

Status WriteZbb(AtomicFileWriter& writer, const ArchiveState& state, const ArchiveWrapper& wrapper,
                std::int32_t size, ProgressSink& progress) {
  std::array<std::uint8_t, kZbbHeaderSize> header{};
  std::copy(kZbbHeader.begin(), kZbbHeader.end(), header.begin());
  WriteLE32(header.data() + 8, static_cast<std::int32_t>(wrapper.unknown));
  WriteLE32(header.data() + 12, size);
  if (Status status = writer.WriteNow(header); !status.ok()) return status;
  const auto block_size = static_cast<std::size_t>(std::max(wrapper.block_size, 1));
  return WritePieces(writer, state, WrapperKind::kZbb, block_size, size, progress,
                     [](const Slot&) {});
}

}  // namespace

Status WriteWrapped(AtomicFileWriter& writer, const ArchiveState& state,
                    const ArchiveWrapper& wrapper, std::int32_t size, ProgressSink& progress) {
  if (wrapper.kind == WrapperKind::kZbb) return WriteZbb(writer, state, wrapper, size, progress);
  return WriteZlb(writer, state, wrapper, size, progress);
}

}  // namespace asrkit
