/*
 * Loads the Base64 card into a cleared SignedCard before unscrambling it, so the order of the
 * calls matters.
 */
#include "service/foundation/login_answer.h"

#include "common/tagged_text.h"
#include "common/text_codec.h"

using namespace svcxml;

SignedCard CardOfLoginAnswer(const std::string& answer, const std::string& encodedPassword, const TextCodec& codec) {
  SignedCard card;
  card.Clear();
  card.FromBase64(XmlGetValue(answer, "Card"));
  card.FromScrambledText(codec.Decode(encodedPassword));
  return card;
}
