#include "service/messages/traversal_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {

using R = VornTextRead;

// The NAT record that ReqTraversal and AckNatInfo carry from offset 24 on. Addresses take the full
// 32-bit range; ports and classes are refused when they do not fit.
template <class Kind>
constexpr std::array<VornField<Kind>, 7> NatFields() {
  using N = VornNatFields;
  return {Number<&Kind::nat, &N::gateIp>(24, "GateIP", R::kSigned),
          Number<&Kind::nat, &N::publicIp>(28, "PublicIP", R::kSigned),
          Number<&Kind::nat, &N::publicPort>(32, "PublicPort", R::kChecked),
          Number<&Kind::nat, &N::privateIp>(34, "PrivateIP", R::kSigned),
          Number<&Kind::nat, &N::privatePort>(38, "PrivatePort", R::kChecked),
          Number<&Kind::nat, &N::filter>(40, "Filter", R::kChecked),
          Number<&Kind::nat, &N::portMap>(41, "PortMap", R::kChecked)};
}

// Datagrams may be longer than the layout: a length below 24 is reported with the kind's line,
// and so is one that ends before the last field.
constexpr VornKindRules NatRules(const char* name, uint8_t type, VornTextForm text, const char* lengthLine) {
  return {.name = name,
          .type = type,
          .text = text,
          .length = VornLengthCheck::kAtLeast,
          .lengthBytes = 24,
          .lengthLine = lengthLine};
}

}  // namespace

// Neither this kind nor AckNatInfo checks its time stamp.
template <>
struct VornKindTable<VornMsgReqTraversal> {
  using K = VornMsgReqTraversal;
  static constexpr auto kFields = JoinFields(PeerFields<K>(0), NatFields<K>(),
                                             std::array{Number<&K::upnp>(42, "UPnP", R::kChecked),
                                                        Number<&K::reuse>(44, "Reuse", R::kChecked)});
  static constexpr VornKindRules kRules =
      NatRules("ReqTraversal", VORN_MSG_REQ_TRAVERSAL, VornTextForm::kRequest, "ReqTraversal消息长度不对");
};

template <>
struct VornKindTable<VornMsgReqNatInfo> {
  using K = VornMsgReqNatInfo;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative);
  static constexpr VornKindRules kRules{.name = "ReqNatInfo",
                                        .type = VORN_MSG_REQ_NAT_INFO,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = 24,
                                        .lengthLine = "消息长度不对，解包ReqNatInfo失败",
                                        .size = VornSizeCheck::kSilent};
};

template <>
struct VornKindTable<VornMsgAckNatInfo> {
  using K = VornMsgAckNatInfo;
  static constexpr auto kFields =
      JoinFields(PeerFields<K>(0), NatFields<K>(), std::array{Number<&K::upnp>(42, "UPnP", R::kChecked)});
  static constexpr VornKindRules kRules =
      NatRules("AckNatInfo", VORN_MSG_ACK_NAT_INFO, VornTextForm::kAnswer, "AckNatInfo消息长度不对");
};

template struct VornPackedKind<VornMsgReqTraversal>;
template struct VornPackedKind<VornMsgReqNatInfo>;
template struct VornPackedKind<VornMsgAckNatInfo>;
