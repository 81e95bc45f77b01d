#pragma once
// The block writer's points charge carried out by the user-server client.

#include <cstdint>
#include <string>

#include "service/transfer/block_writer_links.h"

class MPeer2UserSvr;

class UserSvrPointsCharge final : public PointsCharge {
 public:
  explicit UserSvrPointsCharge(MPeer2UserSvr& userSvr) : userSvr_(userSvr) {}
  void QueueChgAccount(int32_t change, const std::string& reason) override;

 private:
  MPeer2UserSvr& userSvr_;
};
