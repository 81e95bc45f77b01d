#pragma once
// Text from outside (a peer, a server, a name in a listing or a link) in a console line: quoted,
// with its control bytes, backslashes and quotes escaped, so that it can neither end the line nor
// reach a terminal as an escape sequence. GBK double-byte characters stay as they are.

#include <string>
#include <string_view>

// The text in double quotes: \" and \\ for quotes and backslashes, \n \r \t, \xNN for the other
// control bytes and for every byte that is not part of a GBK double-byte character.
std::string QuoteForLog(std::string_view text);
