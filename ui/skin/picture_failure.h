#pragma once
// What happens when a skin picture cannot be loaded: the program tells the user in one fixed
// sentence and ends with exit code 1. Loading code reports through this interface, so a test
// can watch the message and the exit in a child process.

#include <string>
#include <utility>

class PictureFailure {
 public:
  virtual ~PictureFailure() = default;

  // Shows "无法获得界面图片，程序将退出" and ends the process with code 1; never returns.
  [[noreturn]] void Fail();

 protected:
  // Shows the message (GBK texts) and returns once the user has seen it.
  virtual void Tell(const std::string& caption, const std::string& text) = 0;
  // Ends the process at once with the code.
  [[noreturn]] virtual void End(int code);

 private:
  virtual const std::string& Caption() const = 0;
};

// The program's own: a plain modal message box with one OK button and the application's title.
class MessageBoxPictureFailure : public PictureFailure {
 public:
  explicit MessageBoxPictureFailure(std::string appTitle) : title_(std::move(appTitle)) {}

 protected:
  void Tell(const std::string& caption, const std::string& text) override;

 private:
  const std::string& Caption() const override { return title_; }
  std::string title_;
};
