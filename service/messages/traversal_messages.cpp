#include "service/messages/traversal_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {

// The NAT record that ReqTraversal and AckNatInfo carry from offset 24 on. Addresses take the full
// 32-bit range; ports and classes are refused when they do not fit.
template <class Kind>
constexpr std::array<VornField<Kind>, 7> NatFields() {
  using N = VornNatFields;
  return {Number<&Kind::nat, &N::gateIp>(24, "GateIP", kReadSigned),
          Number<&Kind::nat, &N::publicIp>(28, "PublicIP", kReadSigned),
          Number<&Kind::nat, &N::publicPort>(32, "PublicPort", kReadChecked),
          Number<&Kind::nat, &N::privateIp>(34, "PrivateIP", kReadSigned),
          Number<&Kind::nat, &N::privatePort>(38, "PrivatePort", kReadChecked),
          Number<&Kind::nat, &N::filter>(40, "Filter", kReadChecked),
          Number<&Kind::nat, &N::portMap>(41, "PortMap", kReadChecked)};
}

}  // namespace

// Neither this kind nor AckNatInfo checks its time stamp. A datagram may be longer than the layout;
// one that ends before the last field is refused with the kind's line, like one below 24 bytes.
template <>
struct VornKindTable<VornMsgReqTraversal> {
  using K = VornMsgReqTraversal;
  static constexpr std::array kOwn{
      Number<&K::upnp>(42, "UPnP", kReadChecked),
      Number<&K::reuse>(44, "Reuse", kReadChecked),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(0), NatFields<K>(), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Request("ReqTraversal", VORN_MSG_REQ_TRAVERSAL).AtLeast(24, "ReqTraversal消息长度不对");
};

template <>
struct VornKindTable<VornMsgReqNatInfo> {
  using K = VornMsgReqNatInfo;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative);
  static constexpr VornKindRules kRules = VornKindRules::Request("ReqNatInfo", VORN_MSG_REQ_NAT_INFO)
                                              .Exactly(24, "消息长度不对，解包ReqNatInfo失败")
                                              .SizeChecked();
};

template <>
struct VornKindTable<VornMsgAckNatInfo> {
  using K = VornMsgAckNatInfo;
  static constexpr auto kFields =
      JoinFields(PeerFields<K>(0), NatFields<K>(), std::array{Number<&K::upnp>(42, "UPnP", kReadChecked)});
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("AckNatInfo", VORN_MSG_ACK_NAT_INFO).AtLeast(24, "AckNatInfo消息长度不对");
};

template struct VornPackedKind<VornMsgReqTraversal>;
template struct VornPackedKind<VornMsgReqNatInfo>;
template struct VornPackedKind<VornMsgAckNatInfo>;
