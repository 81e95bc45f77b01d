#pragma once
// The card in the user server's answer to a log-in.

#include <string>

#include "common/text_codec.h"
#include "service/messages/signed_card.h"

// The "Card" of a log-in answer, unscrambled with the stored password (its encoded form, read with codec). An
// answer whose card is missing or not 176 bytes of Base64 gives a cleared card, which names nobody.
SignedCard CardOfLoginAnswer(const std::string& answer, const std::string& encodedPassword, const TextCodec& codec);
