#pragma once
// Source files are UTF-8, while the system's own texts are GBK on the wire and in files.
// GBK("…") converts a UTF-8 literal to GBK once, on first use, and yields a const std::string&.
// A literal that GBK cannot hold is a programming error and aborts at once.
// InternGbkLiteral keeps one GBK text per literal and returns the same reference every time.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

const std::string& InternGbkLiteral(std::string_view utf8);

// The GBK forms of a table of UTF-8 literals; callers keep the result in a static so that the
// table is converted once.
std::vector<std::string> GbkLiterals(std::initializer_list<std::string_view> utf8);

#define GBK(literal)                                                 \
  ([]() -> const std::string& {                                      \
    static const std::string& converted = InternGbkLiteral(literal); \
    return converted;                                                \
  }())
