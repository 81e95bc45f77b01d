/*
 * Builds the text of the NAT log's lines; the header stays open, and MTansferClient::WriteNatLog
 * adds the route name and line end.
 */
#include "service/transfer/nat_log.h"

#include "common/text_numbers.h"
#include "service/node/nat_checker.h"

bool IsNatLogOn(NodeConfig& config) { return config.GetString("NatLog") == "y"; }

std::string NatLogHeader(uint32_t now, uint32_t ownUid, const NatInfo* own, uint32_t peerUid, const NatInfo& peer) {
  // No space follows the own record, whose text brings its own.
  return UIntToString(now) + " " + UIntToPaddedString(ownUid) + " " + NatLogText(own) + UIntToPaddedString(peerUid) +
         " " + NatLogText(&peer);
}

std::string NatLogOk(uint32_t ownUid, uint32_t peerUid) {
  return UIntToPaddedString(ownUid) + " " + UIntToPaddedString(peerUid) + " OK!\r\n";
}
