/*
 * Builds the status text by joining tagged elements in a fixed order, with card numbers written
 * through one helper.
 */
#include "service/node/self_info_text.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

// The cast keeps the 32 bits, so values above 2,147,483,647 reach FormatUInt as negative numbers.
std::string Number(uint32_t value) { return FormatUInt(static_cast<int32_t>(value)); }

}  // namespace

std::string MakeSelfInfoText(uint32_t loginState, const SignedCard& card, const std::string& searchCgi,
                             const std::string& md5SearchCgi, bool administrator) {
  std::string text = XmlMakeElement("ONLINESTATE", Number(loginState)) + XmlMakeElement("NICKNAME", card.Nickname()) +
                     XmlMakeElement("UID", Number(card.UserId())) + XmlMakeElement("IP", Number(card.Ip())) +
                     XmlMakeElement("SERVERPORT", Number(card.Port())) + XmlMakeElement("LEVEL", Number(card.Level())) +
                     XmlMakeElement("ACCOUNT", Number(card.Points())) + XmlMakeElement("SearchCGI", searchCgi) +
                     XmlMakeElement("Md5SearchCGI", md5SearchCgi);
  // Other users get no element at all, so a reader has to test for its presence.
  if (administrator) text += XmlMakeElement("ADMIN", "1");
  return text;
}
