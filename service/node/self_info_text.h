#pragma once
// The user's own status as the SELFSTATUS answer carries it: log-in state, the fields of the
// log-in card and the two search addresses of the server directory.

#include <cstdint>
#include <string>

#include "service/messages/signed_card.h"

// "ONLINESTATE", "NICKNAME", "UID", "IP" (the card's address as one decimal number),
// "SERVERPORT", "LEVEL", "ACCOUNT", "SearchCGI" and "Md5SearchCGI", in this order; an empty
// value gives the empty-element form. For a user the user server named an administrator, "ADMIN"
// 1 follows (the desktop program then offers the administrators' console).
std::string MakeSelfInfoText(uint32_t loginState, const SignedCard& card, const std::string& searchCgi,
                             const std::string& md5SearchCgi, bool administrator = false);
