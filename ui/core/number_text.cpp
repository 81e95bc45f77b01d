/*
 * Floating-point values are written through a stream, while the integer conversions hand over to
 * IntToString and StringToInt and at most cast the result.
 */
#include "ui/core/number_text.h"

#include <locale>
#include <sstream>

namespace {

template <typename T>
std::string StreamText(T value) {
  std::ostringstream out;
  // Without this, the global locale could write 0.5 as "0,5".
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

}  // namespace

std::string LongToString(int32_t value) { return IntToString(value); }

std::string DoubleToString(double value) { return StreamText(value); }

std::string FloatToString(float value) { return StreamText(value); }

int32_t StringToLong(const std::string& text) { return StringToInt(text); }

uint32_t StringToULong(const std::string& text) { return static_cast<uint32_t>(StringToInt(text)); }
