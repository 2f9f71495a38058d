#pragma once
// Fresh memory of tens of megabytes (an undo snapshot of a document holding long texts, the
// line that holds such a text) is faulted in page by page as it is first written, and on a
// virtual machine each fault costs far more than the bytes it brings. AdviseLargeBuffer asks the
// system to back a buffer that is about to be filled with huge pages where it can, so that
// writing it faults once per 2 MB instead of once per 4 KB. Smaller buffers, and systems that
// do not take the advice, are left as they are: it changes the cost, never the contents.
#include <cstddef>

namespace kelvor {

// Buffers below this size are never advised.
inline constexpr std::size_t kLargeBufferBytes = std::size_t(4) << 20;

void AdviseLargeBuffer(const void* data, std::size_t bytes);

}  // namespace kelvor
