#pragma once
// Records the message boxes the bindings and windows would show (from any thread), and answers
// the questions from a script.

#include <deque>
#include <initializer_list>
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
    buttons_.push_back(kBoxOk);
  }
  // Recorded as a box; answered with the next of the scripted answers, 0 (Cancel, No) once they
  // are used up.
  int Ask(const std::string& caption, const std::string& text, int buttons) override {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.emplace_back(caption, text);
    buttons_.push_back(buttons);
    if (answers_.empty()) return 0;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  // The answers to the next questions, in order (1 OK or Yes, 0 Cancel or No).
  void Answer(std::initializer_list<int> answers) {
    std::lock_guard<std::mutex> guard(lock_);
    answers_.insert(answers_.end(), answers);
  }

  // caption, text of every box so far, questions among them.
  std::vector<std::pair<std::string, std::string>> Shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
  }
  // "caption|text" of every box so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& [caption, text] : Shown()) lines.push_back(caption + "|" + text);
    return lines;
  }
  // The buttons of every box so far (kBoxOk for a plain one), in order.
  std::vector<int> Buttons() const {
    std::lock_guard<std::mutex> guard(lock_);
    return buttons_;
  }
  size_t Count() const { return Shown().size(); }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.clear();
    buttons_.clear();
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
  std::vector<int> buttons_;
  std::deque<int> answers_;
};

}  // namespace testsupport
