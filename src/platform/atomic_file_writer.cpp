// The parts of AtomicFileWriter that are the same on every platform: the
// gathering of pieces and what a failure leaves. Creating, writing and
// putting the file in place are in each platform's file layer.
#include <utility>

#include "file_io.h"

namespace asrkit {

void AtomicFileWriter::Restart() {
  Discard();
  failed_ = Status::Ok();
  pending_.clear();
  pending_.reserve(kGatherPieces);
}

Status AtomicFileWriter::Fail(Status status) {
  Discard();
  failed_ = std::move(status);
  return failed_;
}

Status AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
  if (!failed_.ok() || !impl_) return failed_;
  return Gather(bytes) ? Flush() : Status::Ok();
}

Status AtomicFileWriter::WriteNow(std::span<const std::uint8_t> bytes) {
  if (!failed_.ok() || !impl_) return failed_;
  if (Status status = Flush(); !status.ok()) return status;
  return WriteThrough(bytes);
}

}  // namespace asrkit
