// The pseudo-random generator of the book choice: SplitMix64, small and the same on every platform,
// so that a fixed seed gives the same choices everywhere.
#include <chrono>

#include "platform/platform.h"

namespace korvel {

namespace {

std::uint64_t RandomGeneratorState = 0x9E3779B97F4A7C15ULL;

std::uint64_t NextRandomWord() {
  RandomGeneratorState += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = RandomGeneratorState;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void SeedRandom(std::uint32_t seed) { RandomGeneratorState = seed; }

void SeedRandomFromClock() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count() ^
               std::chrono::steady_clock::now().time_since_epoch().count();
  RandomGeneratorState = static_cast<std::uint64_t>(ticks);
}

// Rejection keeps every value below the bound equally likely; a bound below 1 gives 0.
int RandomBelow(int bound) {
  if (bound <= 1) return 0;
  const std::uint64_t range = static_cast<std::uint64_t>(bound);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t word = NextRandomWord();
  while (word >= limit) word = NextRandomWord();
  return static_cast<int>(word % range);
}

}  // namespace korvel
