// The memory stb_vorbis may take while it decodes one stream: its allocations
// are counted against a budget on the calling thread, so that a hostile
// stream that asks for more (or for a size that overflowed to a huge one)
// fails to open rather than taking the machine's memory. Internal to the
// preview library.
#pragma once

#include <cstddef>

namespace asrkit::preview {

// Sets the budget for this thread while it lives; allocations beyond it fail,
// and what is still allocated when it ends is freed.
class OggMemoryBudget {
 public:
  explicit OggMemoryBudget(std::size_t bytes);
  ~OggMemoryBudget();
  OggMemoryBudget(const OggMemoryBudget&) = delete;
  OggMemoryBudget& operator=(const OggMemoryBudget&) = delete;
};

// What stb_vorbis calls in place of malloc, free and realloc (stb_vorbis.cpp).
void* OggMalloc(std::size_t size);
void OggFree(void* block);
void* OggRealloc(void* block, std::size_t size);

}  // namespace asrkit::preview
