// Large zeroed blocks on POSIX: anonymous mappings, aligned to and advised for huge pages.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/platform.h"

namespace korvel {

namespace {

constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  bytes = RoundUp(bytes, page);
  // Map one huge page more than asked and trim both ends, so that the block starts on a huge-page
  // boundary and every part of it can be backed by huge pages.
  const std::size_t mapped = bytes + HugePageBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, HugePageBytes);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + bytes;
  if (start + mapped > end) munmap(reinterpret_cast<void*>(end), start + mapped - end);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are off or used up, small pages serve just the same.
  madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  munmap(block, RoundUp(bytes, page));
}

}  // namespace korvel
