#pragma once
// The peer relay, user and account commands' view of the rest of the service: the peer node with
// the share manager's bad-file count, and the configuration with the log-in and the user-server
// client, each behind the command layer's interfaces.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/command/user_command_links.h"

class ConfigStore;
class MPeer2UserSvr;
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

class AccountCommandsAdapter final : public AccountStore, public UserServerRequests {
 public:
  AccountCommandsAdapter(ConfigStore& config, ServerDirectory& directory, MPeer2UserSvr& users)
      : config_(config), directory_(directory), users_(users) {}

  void Reload() override;
  void SetString(const std::string& key, const std::string& value) override;
  void LoginAll() override;

  void QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                     const std::string& email) override;
  void QueueGetQuestion(const std::string& sid, uint32_t uid) override;
  void QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer) override;
  void QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer) override;
  void QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                             const std::string& newPassword) override;
  void QueueChangeMyName(const std::string& sid, const std::string& newName) override;
  void QueueRegister(const std::string& sid) override;

 private:
  ConfigStore& config_;
  ServerDirectory& directory_;
  MPeer2UserSvr& users_;
};
