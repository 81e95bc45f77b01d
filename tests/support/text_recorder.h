#pragma once
// The texts a sink under test was handed, in order, from any thread.

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TextRecorder {
 public:
  void Record(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    texts_.push_back(text);
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(lock_);
    return texts_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> texts_;
};

}  // namespace testsupport
