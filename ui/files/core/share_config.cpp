/*
 * Writes the share root and the share map into the service's configuration file and words the
 * failures for the user. Both writers go through one helper, which checks the file before the
 * rewrite and reports the outcome as a ConfigWrite value that ConfigWriteProblem turns into a
 * notice.
 */
#include "ui/files/core/share_config.h"

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "ui/core/config_element_editor.h"
#include "ui/core/file_helpers.h"

using namespace uixml;

namespace {

// Why the element could not go in, looked at before the locked rewrite: the root element does
// not come or go while the service runs, so the answer holds for the rewrite too.
ConfigWrite Write(const std::string& configPath, const std::string& key, const std::string& value) {
  const std::string text = ReadTextFileLines(configPath);
  // An empty file counts as missing too, as only the text read is looked at.
  if (text.empty()) return ConfigWrite::kNoFile;
  const size_t open = text.find("<Configuration>");
  const size_t close = text.rfind("</Configuration>");
  // The first opening tag and the last closing tag must both exist in that order; the opening tag
  // is matched exactly, so one with attributes gives kNoRoot.
  if (open == std::string::npos || close == std::string::npos || close < open) return ConfigWrite::kNoRoot;
  return UpdateConfigElement(configPath, key, value) ? ConfigWrite::kWritten : ConfigWrite::kNotWritten;
}

}  // namespace

// The content is built from the given map alone, so the caller passes every share, not just the
// changed one. An empty map gives just the line break.
std::string ShareMapContent(const std::map<std::string, std::string>& shares) {
  std::string content = "\n";
  for (const auto& [name, folder] : shares)
    content += XmlMakeElement("VIRTUALPATH", name) + XmlMakeElement("PATH", folder);
  return content;
}

ConfigWrite WriteShareMap(const std::string& configPath, const std::map<std::string, std::string>& shares) {
  return Write(configPath, "MAP", ShareMapContent(shares));
}

ConfigWrite WriteShareRoot(const std::string& configPath, const std::string& root) {
  return Write(configPath, "PubRoot", root);
}

std::string ConfigWriteProblem(ConfigWrite result) {
  switch (result) {
    case ConfigWrite::kWritten:
      return {};
    case ConfigWrite::kNoFile:
      return GBK("找不到配置文件 config.xml，共享目录的改动只在本次运行中有效");
    case ConfigWrite::kNoRoot:
      return GBK("配置文件 config.xml 缺少 Configuration 元素，共享目录的改动没有写入，只在本次运行中有效");
    case ConfigWrite::kNotWritten:
      return GBK("无法写入配置文件 config.xml，共享目录的改动只在本次运行中有效");
  }
  return {};
}
