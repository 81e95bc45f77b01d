/*
 * Checks folders and names before they reach the share manager. Each handler works out an error
 * text first and changes the shares only while that text is empty; the same text then goes into
 * the reply, where empty means success. Ending a share has no such check. The manager is held by
 * reference and must outlive the table's use of the handlers.
 */
#include "service/command/share_commands.h"

#include <map>
#include <string>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/share_paths.h"

using namespace svcxml;

namespace {

bool IsFolder(const std::string& path) { return !path.empty() && platform::IsDirectory(path); }

// Empty when the folder may be shared under the name.
std::string AddShareError(ShareManager& shares, const std::string& name, const std::string& folder) {
  if (name.empty() || !IsFolder(folder)) return GBK("共享目录不存在");
  const std::map<std::string, std::string> current = shares.Shares();
  const auto taken = current.find(name);
  // Sharing the same folder again under its own name is no conflict. The separator is taken off
  // the requested folder only, so "D:\Music\" matches a share listed as "D:\Music"; the comparison
  // relies on the manager listing its folders without one.
  if (taken != current.end() && taken->second != WithoutTrailingSeparator(folder)) return GBK("共享名已被使用");
  return {};
}

}  // namespace

void RegisterShareCommands(CommandTable& table, ShareManager& shares) {
  table.Register(cmdword::kAddSharePath, [&shares](const std::string& command, CommandReply& reply) {
    // The folder is in the local path element here and the path element holds the share name,
    // whereas SETROOT takes its folder from the path element.
    const std::string folder = XmlGetValue(command, linkfield::kLocalPath);
    const std::string name = XmlGetValue(command, linkfield::kPath);
    const std::string error = AddShareError(shares, name, folder);
    if (error.empty()) shares.AddSharePath(name, folder);
    reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kAddSharePath) + XmlMakeElement(linkfield::kPath, name) +
               OutcomeElement(error));
  });
  table.Register(cmdword::kSetRoot, [&shares](const std::string& command, CommandReply& reply) {
    const std::string folder = XmlGetValue(command, linkfield::kPath);
    const std::string error = IsFolder(folder) ? std::string() : GBK("共享根目录不存在");
    if (error.empty()) shares.SetRoot(folder);
    reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kSetRoot) + OutcomeElement(error));
  });
  table.Register(cmdword::kRemoveSharePath, [&shares](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, linkfield::kPath);
    // No result comes back, so the reply reports success for whatever name was sent.
    shares.RemoveSharePath(name);
    reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kRemoveSharePath) + XmlMakeElement(linkfield::kPath, name) +
               OutcomeElement(""));
  });
}
