#pragma once
// Moving a large array of our own to another without holding both in memory at once.

#include <cstddef>

namespace poro {

// Copies `bytes` from `from` to `to` and gives the pages of `from` it has copied back to the
// system as it goes (their contents are lost), so moving a large array to a larger one holds
// little more than the larger one at any time. `from` must be memory of our own that is freed
// afterwards and must not overlap `to`.
void CopyAndDiscard(void* to, void* from, std::size_t bytes);

}  // namespace poro
