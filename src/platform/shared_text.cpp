/*
 * Holds the shared empty string and the test for plain single-line text, whose answer is cached in
 * the shared body so that all its holders profit from one scan.
 */
#include "platform/shared_text.h"

#include <cstdint>
#include <cstring>

namespace kelvor {

const std::string& CSharedText::Empty() {
  static const std::string none;
  return none;
}

namespace {
// Eight bytes at a time: a byte with its top bit set, or a carriage return or line feed.
bool IsPlain(const std::string& text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasByte = [](std::uint64_t word, unsigned char value) {
    // Matching bytes become zero, and taking 1 from a zero byte sets its top bit: 0x0D ^ 0x0D = 0,
    // then 0xFF.
    const std::uint64_t x = word ^ (kOnes * value);
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & kHighs) != 0 || hasByte(word, '\r') || hasByte(word, '\n')) return false;
  }
  for (; left > 0; ++p, --left) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80 || c == '\r' || c == '\n') return false;
  }
  return true;
}
}  // namespace

bool CSharedText::IsPlainSingleLine() const {
  if (!m_text) return true;
  // Relaxed order suffices: the text never changes, so threads that race here store the same
  // answer.
  int known = m_text->plain.load(std::memory_order_relaxed);
  if (known < 0) {
    known = IsPlain(m_text->text) ? 1 : 0;
    m_text->plain.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

}  // namespace kelvor
