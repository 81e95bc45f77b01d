#pragma once
// An output stream for diagnostics: standard output by default, or a file it opens and owns.

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

class LogStream {
 public:
  LogStream();
  LogStream(const LogStream&) = delete;
  LogStream& operator=(const LogStream&) = delete;

  // Opens the named file (GBK path) for output, created or emptied, and writes there from now on.
  // False, still writing where it did before, when the file cannot be opened.
  bool Open(const std::string& fileName);
  std::ostream& Stream() { return *out_; }
  bool OwnsStream() const { return owns_; }

 private:
  std::ostream* out_;
  std::unique_ptr<std::ofstream> owned_;
  bool owns_ = false;
};
