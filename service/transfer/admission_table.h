#pragma once
// The admission codes of the file server. The upload queue admits a requester with a code that
// travels in its AckQueue (position 0); the requester presents that code as the check word of
// its CLIENT_INFO, and only a user holding a valid admission with that very code is accepted.
//
// Codes are drawn from the system's random source, so no peer can guess another's, and lie in
// 1..0x7FFFFFFF so that they survive every form of the AckQueue message (the text form is read
// back as a signed number). An admission stays valid for kValidMs after the user was last
// admitted; admitting a user again while its code is valid keeps the code and restarts the time.
// Not locked: the file server's lock guards it.

#include <cstdint>
#include <map>

#include "platform/clock.h"

class AdmissionTable {
 public:
  static constexpr int64_t kValidMs = 300'000;

  explicit AdmissionTable(platform::Clock& clock) : clock_(clock) {}

  // The user's code: the one it holds while that is valid, else a fresh one. Expired admissions
  // are dropped here. 0 (no admission) only when the system gives no random bytes.
  uint32_t Admit(uint32_t uid);
  // True when the user holds a valid admission whose code equals the presented one.
  bool Check(uint32_t uid, uint32_t code) const;
  size_t Size() const { return admissions_.size(); }

 private:
  struct Admission {
    uint32_t code = 0;
    int64_t admittedMs = 0;
  };

  bool IsValid(const Admission& admission, int64_t now) const { return now - admission.admittedMs <= kValidMs; }
  static uint32_t RandomCode();

  platform::Clock& clock_;
  std::map<uint32_t, Admission> admissions_;
};
