#include "ui/views/core/peer_line.h"

#include "common/gbk_text.h"
#include "ui/core/peer_address.h"
#include "ui/core/user_names.h"

namespace {

constexpr int32_t kLevelSeeingAddresses = 5;

}  // namespace

PeerLine MakePeerLine(const UserInfoItem& peer, int32_t ownLevel,
                      const std::function<std::string(const std::string& address)>& placeOf) {
  const std::string who = peer.name + "(" + ToString(peer.uid) + ")";
  PeerLine line;
  // Judged on the address as the server sent it, not on its masked form.
  if (IsPlaceholderAddress(peer.ip)) {
    line.unreachable = true;
    line.text = GBK("打开") + who + GBK(" 站点失败,无法连接");
    return line;
  }
  line.text = who + GBK(" 级别:") + GetLevelName(static_cast<int32_t>(peer.level & 0xFFFF));
  line.text += peer.inGateway ? GBK(" 内网 ") : GBK(" 独立 ");
  if (ownLevel >= kLevelSeeingAddresses) {
    // The place in brackets when the location library knows one.
    const std::string place = placeOf ? placeOf(peer.ip) : std::string();
    line.text += place.empty() ? peer.ip : peer.ip + "(" + place + ")";
  }
  return line;
}

std::string UnreachableStatus() { return GBK("操作结束"); }
