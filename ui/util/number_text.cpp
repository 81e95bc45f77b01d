/*
 * Turns numbers into text and back: integers go through the shared integer helpers, floating-point
 * values through streams fixed to the classic locale, so the decimal point is a dot whatever the
 * user's locale.
 */
#include "ui/util/number_text.h"

#include <locale>
#include <sstream>

#include "common/text_numbers.h"

namespace {

template <typename T>
std::string StreamText(T value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // The stream's default of six significant digits applies: 1234567.0 becomes 1.23457e+06.
  out << value;
  return out.str();
}

}  // namespace

std::string LongToString(int32_t value) { return IntToString(value); }

std::string DoubleToString(double value) { return StreamText(value); }

std::string FloatToString(float value) { return StreamText(value); }

int32_t StringToLong(const std::string& text) { return StringToInt(text); }

uint32_t StringToULong(const std::string& text) { return static_cast<uint32_t>(StringToInt(text)); }

float StringToFloat(const std::string& text) {
  if (text.empty()) return 0;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  float value = 0;
  // Text after the number is ignored: "1.5 kg" gives 1.5.
  if (!(in >> value)) return 0;
  return value;
}
