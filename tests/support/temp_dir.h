#pragma once
// A fresh folder per test under the system's temporary folder, removed with its contents.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A TempDir that the children of threadsafe death tests share with the test: such a child runs the
// test's body again and ends by exit, so a folder of its own would stay behind. The test names its
// folder in the environment variable; a child finds it there and leaves it to the test to remove.
class DeathTestTempDir {
 public:
  explicit DeathTestTempDir(const char* variable) : variable_(variable) {
    if (const char* parents = std::getenv(variable); parents && *parents) {
      path_ = parents;
      return;
    }
    own_.emplace();
    path_ = own_->path();
    ::setenv(variable, path_.c_str(), 1);
  }
  ~DeathTestTempDir() {
    if (own_) ::unsetenv(variable_.c_str());
  }
  DeathTestTempDir(const DeathTestTempDir&) = delete;
  DeathTestTempDir& operator=(const DeathTestTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string variable_;
  std::optional<TempDir> own_;
  std::string path_;
};

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, nullptr) { ::setenv(name, value.c_str(), 1); }
  // Unsets the variable for the life of the object.
  ScopedEnv(const char* name, std::nullptr_t) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace testsupport
