/*
 * Allocation functions for the Ogg decoder that charge every block against a per-thread byte
 * budget. An OggMemoryBudget sets the budget for the current thread when it is made and sets it to
 * zero when it goes. OggMalloc refuses any request the remaining budget cannot cover. OggFree
 * gives the block's size back, and OggRealloc goes through both of them.
 */
#include "ogg_memory.h"

#include <cstdlib>
#include <cstring>

namespace asrkit::preview {

namespace {

// Each block starts with its size, so that freeing it gives the budget back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// thread_local, so budgets on different threads are counted apart.
thread_local std::size_t budget_left = 0;

}  // namespace

OggMemoryBudget::OggMemoryBudget(std::size_t bytes) { budget_left = bytes; }
OggMemoryBudget::~OggMemoryBudget() { budget_left = 0; }

void* OggMalloc(std::size_t size) {
  // The first test keeps the subtraction from wrapping. Example with a 16-byte header and 1000
  // bytes left: a request of 984 is allowed and leaves 0, while 985 is refused.
  if (budget_left < kHeader || size > budget_left - kHeader) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  budget_left -= size + kHeader;
  // The caller gets the address past the header, which keeps malloc's alignment because the header
  // is alignof(max_align_t) bytes.
  return block + kHeader;
}

void OggFree(void* block) {
  if (block == nullptr) return;
  auto* start = static_cast<unsigned char*>(block) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, start, sizeof size);
  budget_left += size + kHeader;
  std::free(start);
}

void* OggRealloc(void* block, std::size_t size) {
  if (block == nullptr) return OggMalloc(size);
  std::size_t old = 0;
  std::memcpy(&old, static_cast<unsigned char*>(block) - kHeader, sizeof old);
  // The new block is taken before the old one is freed, so the budget must briefly cover both.
  // When that fails, nullptr is returned and the old block stays allocated and unchanged.
  void* moved = OggMalloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, old < size ? old : size);
  OggFree(block);
  return moved;
}

}  // namespace asrkit::preview
