#include "ui/core/config_element_editor.h"

#include <functional>

#include "common/tagged_text.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"

using namespace uixml;

namespace {

const char kOpenRoot[] = "<Configuration>";
const char kCloseRoot[] = "</Configuration>";

// Reads the whole file under the lock shared with the service, lets edit change the text and
// writes it back. False when the file is missing or empty, edit refuses, or the write fails.
bool RewriteLocked(const std::string& path, const std::function<bool(std::string& text)>& edit) {
  // A missing or empty file is refused before the lock file beside it is made.
  std::string native;
  if (ReadTextFileLines(path).empty() || !platform::NativePath(path, native)) return false;
  platform::FileLock lock;
  lock.Lock(native);  // without a lock file the edit still goes ahead, as the service's does
  std::string text = ReadTextFileLines(path);
  const std::string before = text;
  if (text.empty() || !edit(text)) return false;
  // Nothing changed: the file stays as it is, its last line end included.
  if (text == before) return true;
  return WriteStringToFile(path, text);
}

// Removes the first element of that name from text and appends a line feed and the new element.
void ReplaceAtEnd(std::string& text, const std::string& key, const std::string& value) {
  XmlRemoveElement(text, key);
  text += "\n" + XmlMakeElement(key, value);
}

}  // namespace

bool UpdateConfigElement(const std::string& path, const std::string& key, const std::string& value) {
  return RewriteLocked(path, [&](std::string& text) {
    const size_t open = text.find(kOpenRoot);
    const size_t close = text.rfind(kCloseRoot);
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    std::string inner = XmlGetValue(text, "Configuration");
    XmlRemoveElement(inner, key);
    inner += "<" + key + ">" + value + "</" + key + ">\n";
    text = text.substr(0, open) + XmlMakeElement("Configuration", inner) + text.substr(close + sizeof kCloseRoot - 1);
    return true;
  });
}

bool SetConfigFileElement(const std::string& path, const std::string& key, const std::string& value) {
  // Values are stored as they stand, never escaped: element text would end this element and
  // write others.
  if (value.find_first_of("<>") != std::string::npos || key.find_first_of("<>/") != std::string::npos) return false;
  return RewriteLocked(path, [&](std::string& text) {
    ReplaceAtEnd(text, key, value);
    return true;
  });
}

bool MergeConfigFile(const std::string& sourcePath, const std::string& targetPath) {
  const std::string source = ReadTextFileLines(sourcePath);
  if (source.empty()) return false;
  return RewriteLocked(targetPath, [&](std::string& text) {
    std::string tag, value;
    for (size_t pos = 0; XmlSplitChildren(source, tag, value, pos);) ReplaceAtEnd(text, tag, value);
    return true;
  });
}
