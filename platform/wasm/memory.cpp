// Large zeroed blocks in the browser: ordinary allocations from the module's memory, which grows
// as needed. A browser tab has far less memory to spare than an engine on a desktop, so one
// block is capped: with the two tables, Hash goes up to 128 MB and a larger request falls back
// to the largest size that fits, as when memory runs short.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace korvel {

namespace {

constexpr std::size_t LargestBlockBytes = std::size_t(64) << 20;
// The tables' buckets are aligned to 32 bytes; a cache line's alignment keeps one bucket on one
// line.
constexpr std::size_t BlockAlignment = 64;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes == 0 || bytes > LargestBlockBytes) return nullptr;
  const std::size_t rounded = (bytes + BlockAlignment - 1) / BlockAlignment * BlockAlignment;
  void* block = std::aligned_alloc(BlockAlignment, rounded);
  if (block != nullptr) std::memset(block, 0, rounded);
  return block;
}

void FreeLargeBlock(void* block, std::size_t /*bytes*/) { std::free(block); }

}  // namespace korvel
