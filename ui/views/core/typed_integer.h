#pragma once
// An integer typed into a dialog's field: blanks around it, an optional sign, then digits only.

#include <cstdint>
#include <optional>
#include <string>

struct TypedInteger {
  bool negative = false;
  // The digits' value, held at cap + 1 once it passes cap (past it the exact figure no longer
  // matters to the caller).
  uint64_t magnitude = 0;
};

// Nothing when the text holds no digits or anything else than the above.
std::optional<TypedInteger> ReadTypedInteger(const std::string& text, uint64_t cap);
