#pragma once
// The NAT log of the route choice: one line per route taken through a gateway and one per link
// that came up that way, uploaded to the log server. Written only while the setting "NatLog" is
// exactly "y".

#include <cstdint>
#include <string>

#include "service/node/node_links.h"
#include "service/node/peer_record.h"

bool IsNatLogOn(NodeConfig& config);

// now, the zero-padded user ids and the NAT records ("No_NatInfo " for an absent own record):
// "<now> <own id> <own record><peer id> <peer record>".
std::string NatLogHeader(uint32_t now, uint32_t ownUid, const NatInfo* own, uint32_t peerUid, const NatInfo& peer);
// "<own id> <peer id> OK!\r\n".
std::string NatLogOk(uint32_t ownUid, uint32_t peerUid);
