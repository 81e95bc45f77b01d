#pragma once
// How the stand-ins know who asks: the log-in card a request carries (Base64 of the plain card
// the user server issued) must carry a valid check value, be unexpired (on the stand-ins' clock)
// and name a known account.

#include <optional>
#include <string>

#include "devnet/account_book.h"
#include "platform/clock.h"

// The account the card names; nullopt with the reason in why when the card is refused.
std::optional<DevnetAccount> AccountOfCard(const AccountBook& accounts, const std::string& cardText,
                                           const platform::Clock& clock, std::string& why);
