// Large zeroed blocks on Windows: committed virtual memory, zeroed by the system on first use.
// Large pages would need a privilege that ordinary users do not hold, so small pages serve.
#include <windows.h>

#include "platform/platform.h"

namespace korvel {

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargeBlock(void* block, std::size_t /*bytes*/) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace korvel
