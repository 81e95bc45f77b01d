#include "service/command/link_admission.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/admin_cookie.h"
#include "common/log.h"
#include "platform/clock.h"
#include "service/command/command_frames.h"

namespace {

// The whole first frame a link must send.
std::string CookieFrameBytes(const std::string& cookie) {
  const std::string payload = AdminCookieFrame(cookie);
  // FrameText adds the zero byte the payload already ends with.
  return FrameText(payload.substr(0, payload.size() - 1));
}

}  // namespace

LinkAdmission::LinkAdmission(std::string cookie, int64_t timeoutMs, const platform::Clock& clock)
    : cookie_(std::move(cookie)), frame_(CookieFrameBytes(cookie_)), timeoutMs_(timeoutMs), clock_(clock) {}

void LinkAdmission::Add(net::UniqueFd link) {
  if (waiting_.size() >= kMaxWaiting) waiting_.erase(waiting_.begin());
  waiting_.push_back(Arrival{std::move(link), std::string(), clock_.NowMs() + timeoutMs_, false});
}

net::Deadline LinkAdmission::Earliest() const {
  bool any = false;
  int64_t first = 0;
  for (const Arrival& arrival : waiting_) {
    if (arrival.known) return net::Deadline::OnClockWoken(clock_, 0);
    first = any ? std::min(first, arrival.endMs) : arrival.endMs;
    any = true;
  }
  // The listener is woken by its stop (its socket is shut down), so its waits need no slices.
  if (!any) return net::Deadline::OnClockWoken(clock_, -1);
  return net::Deadline::OnClockWoken(clock_, std::max<int64_t>(first - clock_.NowMs(), 0));
}

void LinkAdmission::AppendDescriptors(std::vector<int>& fds) const {
  for (const Arrival& arrival : waiting_) {
    if (!arrival.known) fds.push_back(arrival.link.Get());
  }
}

LinkAdmission::Progress LinkAdmission::Read(Arrival& arrival) const {
  while (arrival.bytes.size() < frame_.size()) {
    char buffer[256];
    const size_t want = std::min(sizeof buffer, frame_.size() - arrival.bytes.size());
    const ssize_t n = ::recv(arrival.link.Get(), buffer, want, MSG_DONTWAIT);
    if (n == 0) return Progress::kRefused;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::kWaiting : Progress::kRefused;
    }
    arrival.bytes.append(buffer, static_cast<size_t>(n));
    // The length word decides at once: nothing but the cookie frame is read before the link is known.
    if (arrival.bytes.size() >= 4 && arrival.bytes.compare(0, 4, frame_, 0, 4) != 0) return Progress::kRefused;
  }
  return CheckAdminCookieFrame(arrival.bytes.substr(4), cookie_) ? Progress::kAdmitted : Progress::kRefused;
}

net::UniqueFd LinkAdmission::Advance() {
  const int64_t now = clock_.NowMs();
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (!it->known) {
      const Progress progress = Read(*it);
      if (progress == Progress::kRefused || (progress == Progress::kWaiting && now >= it->endMs)) {
        LogDebug("AdminServer: a command link without the cookie frame was closed\n");
        it = waiting_.erase(it);
        continue;
      }
      // A known link waits for its turn without a time limit, as in the listen backlog.
      it->known = progress == Progress::kAdmitted;
    }
    ++it;
  }
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (!it->known) continue;
    net::UniqueFd admitted = std::move(it->link);
    waiting_.erase(it);
    return admitted;
  }
  return net::UniqueFd();
}
