/*
 * Issues random codes per user and checks them against a time limit. Admit sweeps out expired
 * entries, then renews a valid one or draws a new code; Check compares without renewing. Code 0
 * means no admission throughout.
 */
#include "service/transfer/admission_table.h"

#include <sys/random.h>

#include <cerrno>

#include "common/log.h"

uint32_t AdmissionTable::RandomCode() {
  for (int attempt = 0; attempt < 8; ++attempt) {
    uint32_t value = 0;
    const ssize_t n = ::getrandom(&value, sizeof value, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof value)) break;
    // Clears the top bit: 0x80000001 becomes 1, while 0x80000000 becomes 0 and is drawn again.
    value &= 0x7FFFFFFFu;
    if (value != 0) return value;
  }
  LogPrintf("admission: no random bytes for a code");
  return 0;
}

uint32_t AdmissionTable::Admit(uint32_t uid) {
  const int64_t now = clock_.NowMs();
  for (auto it = admissions_.begin(); it != admissions_.end();) {
    // The user's own entry survives the sweep even when expired; it is overwritten or erased
    // below.
    if (it->first != uid && !IsValid(it->second, now)) {
      it = admissions_.erase(it);
    } else {
      ++it;
    }
  }
  auto found = admissions_.find(uid);
  if (found != admissions_.end() && IsValid(found->second, now)) {
    found->second.admittedMs = now;
    return found->second.code;
  }
  const uint32_t code = RandomCode();
  if (code == 0) {
    if (found != admissions_.end()) admissions_.erase(found);
    return 0;
  }
  admissions_[uid] = Admission{code, now};
  return code;
}

bool AdmissionTable::Check(uint32_t uid, uint32_t code) const {
  // Refuses the value that Admit returns on failure.
  if (code == 0) return false;
  const auto found = admissions_.find(uid);
  return found != admissions_.end() && found->second.code == code && IsValid(found->second, clock_.NowMs());
}
