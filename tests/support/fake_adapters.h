#pragma once
// A list of network adapters a test hands to the parts it builds and may change while they run;
// until it is set (or after Reset) the parts see the machine's own adapters.

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/network_adapters.h"

namespace testsupport {

class FakeAdapters {
 public:
  void Set(std::vector<platform::AdapterInfo> adapters) {
    std::lock_guard<std::mutex> guard(lock_);
    list_ = std::move(adapters);
  }
  void Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    list_.reset();
  }
  // Reads the list at every call; the source must not outlive this object.
  platform::AdapterSource Source() {
    return [this] {
      std::lock_guard<std::mutex> guard(lock_);
      return list_ ? *list_ : platform::ListAdapters();
    };
  }

 private:
  std::mutex lock_;
  std::optional<std::vector<platform::AdapterInfo>> list_;
};

}  // namespace testsupport
