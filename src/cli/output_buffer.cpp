#include "output_buffer.h"

#include <cstdio>

namespace asrkit::cli {

OutputBuffer::OutputBuffer() : data_(std::make_unique_for_overwrite<char[]>(kCapacity)) {}

OutputBuffer::~OutputBuffer() { Flush(); }

void OutputBuffer::AppendLong(std::string_view text) {
  Flush();
  if (text.size() > kCapacity) {
    WriteOut(text);
    return;
  }
  Append(text);
}

void OutputBuffer::AppendLongBlanks(std::size_t count) {
  Flush();
  for (; count > kCapacity; count -= kCapacity) {
    AppendBlanks(kCapacity);
    Flush();
  }
  AppendBlanks(count);
}

void OutputBuffer::Flush() {
  WriteOut({data_.get(), size_});
  size_ = 0;
}

void OutputBuffer::WriteOut(std::string_view text) {
  // A failed write sets stdout's error flag, which FlushStandardOutput reports.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace asrkit::cli
