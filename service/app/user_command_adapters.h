#pragma once
// The peer relay, user and account commands' view of the rest of the service: the peer node with
// the share manager's bad-file count, and the configuration with the log-in, each behind the
// command layer's interfaces (the user-server client is handed to them as it is).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/command/user_command_links.h"

class ConfigStore;
class PeerNode;
class ServerDirectory;
class ShareManager;

class PeerCommandsAdapter final : public PeerNetwork, public SelfStatus {
 public:
  PeerCommandsAdapter(PeerNode& node, ShareManager& shares) : node_(node), shares_(shares) {}

  void EnsurePeerInfo(uint32_t uid) override;
  void RequestUserInfo(const std::vector<uint32_t>& uids) override;
  std::optional<KnownUser> FindPeer(uint32_t uid) override;
  void SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) override;
  void SendPunish(const std::string& who, uint32_t days, uint32_t type, const std::string& why) override;
  std::string FindUsers(const std::string& kind) override;

  std::string SelfInfo() override;
  std::string BadFileNumText() override;

 private:
  PeerNode& node_;
  ShareManager& shares_;
};

class AccountCommandsAdapter final : public AccountStore {
 public:
  AccountCommandsAdapter(ConfigStore& config, ServerDirectory& directory) : config_(config), directory_(directory) {}

  void Reload() override;
  void SetString(const std::string& key, const std::string& value) override;
  void LoginAll() override;

 private:
  ConfigStore& config_;
  ServerDirectory& directory_;
};
