#pragma once
// The built-in keys as tests hand them to the parts they build: the codec and the card check a
// program uses when the key file names none.

#include "common/keys.h"
#include "common/text_codec.h"

namespace testsupport {

inline TextCodec DefaultCodec() { return TextCodec(DefaultKeys().codecKey); }

}  // namespace testsupport
