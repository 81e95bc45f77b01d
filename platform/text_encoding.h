#pragma once
// Conversions between the system's GBK (code page 936) texts and the UTF-8 of Linux file names
// and of the toolkit. Both refuse input that does not convert instead of mangling it.

#include <string>
#include <string_view>

namespace platform {

// GBK bytes to UTF-8. False (out untouched) when the input is not valid GBK.
bool GbkToUtf8(std::string_view gbk, std::string& out);
// UTF-8 to GBK. False (out untouched) when the input is not valid UTF-8 or holds a character
// that GBK cannot represent.
bool Utf8ToGbk(std::string_view utf8, std::string& out);

// True when every byte is below 0x80: such a text is the same in both encodings.
bool IsAscii(std::string_view text);

}  // namespace platform
