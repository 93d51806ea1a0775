// The settings file reader on an arbitrary file, and the value converter on an arbitrary text,
// checked against a plain reading of the same rules.
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"

using namespace korvel;

namespace {

// The converter's rules read naively: sign and decimal digits in the signed 32-bit range, or "$"
// and up to 32 bits of hexadecimal digits.
bool ReferenceValue(const std::string& text, std::int32_t& value) {
  if (text.empty()) return false;
  if (text[0] == '$') {
    if (text.size() == 1) return false;
    std::uint64_t result = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      result = result * 16 + std::uint64_t(digit);
      if (result > 0xFFFFFFFFULL) return false;
    }
    value = std::int32_t(std::uint32_t(result));
    return true;
  }
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  long double result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    result = result * 10 + (text[i] - '0');
  }
  if (text[0] == '-') result = -result;
  if (result < -2147483648.0L || result > 2147483647.0L) return false;
  value = std::int32_t(result);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::int32_t value = 12345, expected = 12345;
  const bool converted = ConvertSettingValue(text, value);
  const bool reference = ReferenceValue(text, expected);
  if (converted != reference || (converted && value != expected)) __builtin_trap();

  fuzz::WriteWholeFile("korvelinit.txt", data, size);
  const int factor = ReadHashSetting();
  if (factor < 1 || factor > 64 || (factor & (factor - 1)) != 0) __builtin_trap();
  ReadGameSettings();
  if (GSEL != 0 && GSEL != -1) __builtin_trap();
  return 0;
}
