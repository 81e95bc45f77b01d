#pragma once
// Records the plain message boxes the bindings would show (from any thread).

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/link/message_box_sink.h"

namespace testsupport {

class MessageBoxes : public MessageBoxSink {
 public:
  void ShowPlainBox(const std::string& caption, const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.emplace_back(caption, text);
  }

  // caption, text of every box so far.
  std::vector<std::pair<std::string, std::string>> Shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
  }
  size_t Count() const { return Shown().size(); }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.clear();
  }

  // True when exactly one box was shown, with that caption and text.
  ::testing::AssertionResult ShownOnce(const std::string& caption, const std::string& text) const {
    const auto shown = Shown();
    if (shown.size() != 1) return ::testing::AssertionFailure() << shown.size() << " boxes shown";
    if (shown[0] != std::make_pair(caption, text)) {
      return ::testing::AssertionFailure() << "another box was shown: " << shown[0].first << " / " << shown[0].second;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<std::string, std::string>> shown_;
};

}  // namespace testsupport
