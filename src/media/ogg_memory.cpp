#include "ogg_memory.h"

#include <cstdlib>
#include <cstring>

namespace asrkit::preview {

namespace {

// Each block starts with its size and its place in a list of the blocks
// alive, so that freeing it gives the budget back, and so that what the
// decoder leaves behind on its error paths is freed when the budget ends.
struct alignas(alignof(std::max_align_t)) Header {
  Header* previous;
  Header* next;
  std::size_t size;
};

thread_local std::size_t budget_left = 0;
thread_local Header* alive = nullptr;

void Unlink(Header* header) {
  if (header->previous != nullptr) header->previous->next = header->next;
  if (header->next != nullptr) header->next->previous = header->previous;
  if (alive == header) alive = header->next;
}

}  // namespace

OggMemoryBudget::OggMemoryBudget(std::size_t bytes) { budget_left = bytes; }

OggMemoryBudget::~OggMemoryBudget() {
  while (alive != nullptr) {
    Header* next = alive->next;
    std::free(alive);
    alive = next;
  }
  budget_left = 0;
}

void* OggMalloc(std::size_t size) {
  if (budget_left < sizeof(Header) || size > budget_left - sizeof(Header)) return nullptr;
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) return nullptr;
  *header = {nullptr, alive, size};
  if (alive != nullptr) alive->previous = header;
  alive = header;
  budget_left -= sizeof(Header) + size;
  return header + 1;
}

void OggFree(void* block) {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  Unlink(header);
  budget_left += sizeof(Header) + header->size;
  std::free(header);
}

void* OggRealloc(void* block, std::size_t size) {
  if (block == nullptr) return OggMalloc(size);
  const std::size_t old = (static_cast<Header*>(block) - 1)->size;
  void* moved = OggMalloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, old < size ? old : size);
  OggFree(block);
  return moved;
}

}  // namespace asrkit::preview
