#pragma once
// Growing the arrays of a large list by a quarter at a time rather than doubling them, so that a
// list of 100,000 rows does not carry up to as much unused room as it uses.

#include <algorithm>
#include <cstddef>

template <typename Vector>
void GrowGently(Vector& v, size_t more) {
  const size_t need = v.size() + more;
  if (need <= v.capacity()) return;
  v.reserve(std::max(need, v.capacity() + v.capacity() / 4 + 16));
}
