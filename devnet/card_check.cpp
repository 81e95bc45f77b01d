/*
 * Decodes a log-in card and looks up its account, testing form and check value, then expiry, then
 * the user id, so why names the first test that failed.
 */
#include "devnet/card_check.h"

#include "service/messages/signed_card.h"

std::optional<DevnetAccount> AccountOfCard(const AccountBook& accounts, const std::string& cardText,
                                           const platform::Clock& clock, std::string& why) {
  SignedCard card;
  card.Clear();
  if (cardText.empty() || card.FromBase64(cardText) != 0 || !card.HasValidCheck(accounts.Check())) {
    why = "bad card";
    return std::nullopt;
  }
  // A card ends at its expiry second: with expiry 1000 it passes at 999 and is refused at 1000.
  if (static_cast<int64_t>(card.Expiry()) <= clock.WallSeconds()) {
    why = "expired card";
    return std::nullopt;
  }
  std::optional<DevnetAccount> account = accounts.FindByUid(card.UserId());
  if (!account) why = "card of unknown user " + std::to_string(card.UserId());
  return account;
}
