// Large zeroed blocks: zeroed, writable to the last byte, and given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace korvel {
namespace {

TEST(LargeBlockTest, ZeroedWritableAndFreedForSeveralSizes) {
  // Sizes below, at and above a huge page, and one that is not a whole number of small pages.
  for (std::size_t bytes : {std::size_t(4096), std::size_t(2) << 20, std::size_t(5) << 20,
                            (std::size_t(3) << 20) + 100}) {
    auto* block = static_cast<std::uint8_t*>(AllocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << bytes;
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; i += 997) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero + block[bytes - 1], 0u) << bytes;
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
    FreeLargeBlock(block, bytes);
  }
  EXPECT_EQ(AllocateLargeBlock(0), nullptr);
  FreeLargeBlock(nullptr, 0);  // nothing to give back
}

}  // namespace
}  // namespace korvel
