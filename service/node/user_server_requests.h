#pragma once
// The user-server client's request queue as the user and account commands reach it (the client
// implements it; the commands' tests record through a stand-in). Each request is carried out
// later and answered to the desktop program under its own "Cmd" word.

#include <cstdint>
#include <string>

class UserServerRequests {
 public:
  virtual ~UserServerRequests() = default;
  virtual void QueueFindUser(const std::string& sid, const std::string& name, const std::string& uid,
                             const std::string& email) = 0;
  virtual void QueueGetQuestion(const std::string& sid, uint32_t uid) = 0;
  virtual void QueueGetPassword(const std::string& sid, uint32_t uid, const std::string& answer) = 0;
  virtual void QueueUpdateQA(const std::string& sid, const std::string& question, const std::string& answer) = 0;
  virtual void QueueChangeMyPassword(const std::string& sid, const std::string& oldPassword,
                                     const std::string& newPassword) = 0;
  virtual void QueueChangeMyName(const std::string& sid, const std::string& newName) = 0;
  // The account values are read from the configuration when the request runs.
  virtual void QueueRegister(const std::string& sid) = 0;
  // Before the stored account changes: the points earned so far are registered under the
  // account logged in now (they stay with it); returns once that is done.
  virtual void BookPointsBeforeSwitch() = 0;
};
