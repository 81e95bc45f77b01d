#pragma once
// Text from outside (a peer, a server, a name in a listing or a link) in a console line: quoted,
// with its control bytes, backslashes and quotes escaped, so that it can neither end the line nor
// reach a terminal as an escape sequence. GBK double-byte characters stay as they are.

#include <cstddef>
#include <string>
#include <string_view>

// The text in double quotes: \" and \\ for quotes and backslashes, \n \r \t, \xNN for the other
// control bytes and for every byte that is not part of a GBK double-byte character.
std::string QuoteForLog(std::string_view text);

// How much of a long outside text QuoteCutForLog shows: a few hundred bytes between the quotes.
inline constexpr size_t kLogQuoteLimit = 300;

// QuoteForLog of a text whose length the sender chooses (a datagram, a path in a request, a
// server's answer): at most limit bytes go between the quotes (never half an escape or of a
// double-byte character); a text cut short is followed by its whole size, as in
// "<Cnt><SID>5</SID>..."... (6830 bytes).
std::string QuoteCutForLog(std::string_view text, size_t limit = kLogQuoteLimit);

// The length of the longest beginning of text of at most limit bytes that does not end between
// the two bytes of a GBK double-byte character.
size_t GbkCutLength(std::string_view text, size_t limit);
// The bytes of the character at text[i]: 2 for a GBK double-byte character, else 1.
size_t GbkCharBytes(std::string_view text, size_t i);
