/*
 * Writes the download table's incomplete rows to a file when the program closes and turns that
 * file back into tasks later. Save builds one escaped element per row, hands the text to the
 * writer and then stops the rows; Restore parses the text and sends each task through Resume. A
 * task with an MD5 waits there for a source search, others go straight on, and both end in
 * AddRefreshed, which puts them in the table. StartMd5Search takes the same last step for a file
 * that has only its MD5 and path.
 */
#include "ui/files/core/unfinished_tasks.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/text_numbers.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/download_paths.h"
#include "ui/core/file_helpers.h"
#include "ui/core/name_lists.h"
#include "ui/core/size_time_text.h"

using namespace uixml;

namespace {

struct Entity {
  char plain;
  const char* escaped;
};
// "&" first on the way out, so the entities written are not escaped again.
constexpr Entity kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'|', "&#124;"}};

bool HasMd5(const std::string& md5) { return !md5.empty() && md5 != kNoMd5; }

}  // namespace

std::string UnfinishedTaskFilePath(const std::string& programDir) {
  return platform::JoinPath(programDir, "Doc\\unFinishedTask.vrx");
}

bool IsUnfinishedRow(const DownloadTaskRow& row) { return row.percent >= 0 && row.percent <= 99; }

// One pass over the bytes: "a|b&c" becomes "a&#124;b&amp;c". With the bar gone from the values, a
// bar in URLS can only be the end of a source.
std::string EscapeTaskValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    const Entity* entity =
        std::find_if(std::begin(kEntities), std::end(kEntities), [c](const Entity& e) { return e.plain == c; });
    if (entity != std::end(kEntities))
      out += entity->escaped;
    else
      out += c;
  }
  return out;
}

std::string UnescapeTaskValue(const std::string& value) {
  std::string out;
  for (size_t at = 0; at < value.size();) {
    const Entity* entity = std::find_if(std::begin(kEntities), std::end(kEntities), [&](const Entity& e) {
      return value.compare(at, std::char_traits<char>::length(e.escaped), e.escaped) == 0;
    });
    // Decoded text is not looked at again: "&amp;lt;" gives "&" and then copies "lt;", so the
    // result is "&lt;" and not "<". An ampersand that starts no known entity is copied as it is.
    if (value[at] == '&' && entity != std::end(kEntities)) {
      out += entity->plain;
      at += std::char_traits<char>::length(entity->escaped);
    } else {
      out += value[at++];
    }
  }
  return out;
}

std::string MakeUnfinishedTaskElement(const DownloadTaskRow& row, const std::list<std::string>& sources) {
  std::string urls;
  for (const std::string& source : sources) urls += EscapeTaskValue(source) + "|\n";
  std::string inner;
  // The file's own texts of the fields (the list's cells show the same): the size as
  // FormatFileSize writes it, which ParseUnfinishedTasks reads back.
  inner += XmlMakeElement("FILENAME", EscapeTaskValue(row.FileName()));
  inner += XmlMakeElement("PERCENT", IntToString(row.percent) + "%");
  inner += XmlMakeElement("SIZE", FormatFileSize(row.size));
  inner += XmlMakeElement("LOCALPATH", EscapeTaskValue(row.localPath));
  inner += XmlMakeElement("URLS", urls);
  inner += XmlMakeElement("RETRYTIME", IntToString(row.retries));
  inner += XmlMakeElement("MD5", EscapeTaskValue(row.md5));
  inner += XmlMakeElement("ISDIR", row.directory ? "1" : "0");
  inner += XmlMakeElement("SEEDNAME", EscapeTaskValue(row.seedName));
  return XmlMakeElement("TASK", inner) + "\n";
}

std::vector<DownloadListTask> ParseUnfinishedTasks(const std::string& text) {
  std::vector<DownloadListTask> tasks;
  std::string tag, value;
  size_t pos = 0;
  while (XmlSplitChildren(text, tag, value, pos)) {
    if (value.empty()) continue;
    DownloadListTask task;
    task.localPath = UnescapeTaskValue(XmlGetValue(value, "LOCALPATH"));
    std::list<std::string> sources;
    // Split first, decode after: a bar inside a source is still an entity here and does not cut it
    // in two.
    SplitBarList(XmlGetValue(value, "URLS"), sources);
    for (const std::string& source : sources) task.sources.push_back(UnescapeTaskValue(source));
    task.md5 = UnescapeTaskValue(XmlGetValue(value, "MD5"));
    task.size = ParseFileSize(XmlGetValue(value, "SIZE"));
    // Without a path there is nowhere to save the file, so the element is dropped.
    if (task.localPath.empty()) continue;
    tasks.push_back(std::move(task));
  }
  return tasks;
}

UnfinishedTasks::UnfinishedTasks(UnfinishedTaskLinks links) : links_(std::move(links)) {
  if (!links_.write) links_.write = &UnfinishedTasks::WriteFile;
}

bool UnfinishedTasks::WriteFile(const std::string& path, const std::string& text) {
  // The default path holds a backslash below the program folder, so it is turned into slashes
  // before its folder is cut off. The result of MakeDirs is not looked at; the answer comes from
  // the write alone.
  platform::MakeDirs(LocalFolderOf(platform::GbkToSlashes(path)));
  return platform::WriteFileAtomic(path, LfToCrLf(text));
}

bool UnfinishedTasks::Save(bool ask) {
  DownloadTaskTable& table = links_.table;
  bool anyUnfinished = false;
  for (int index = 0; index < table.RowCount() && !anyUnfinished; ++index)
    anyUnfinished = IsUnfinishedRow(table.Row(index));
  if (ask && anyUnfinished &&
      !links_.asker.AskOkCancel(GBK("VornTibo温馨提示"), GBK("您还有未下载完成的文件，是否真的要关闭Vorn？")))
    return false;
  // The rows as they stand once the user has answered: the states went on coming meanwhile.
  std::string text;
  for (int index = 0; index < table.RowCount(); ++index) {
    if (!IsUnfinishedRow(table.Row(index))) continue;
    const std::list<std::string>* sources = table.SourcesOf(table.Row(index).localPath);
    text += MakeUnfinishedTaskElement(table.Row(index), sources ? *sources : table.Row(index).sources);
  }
  // With no unfinished row the text is empty and is written all the same, so tasks of an earlier
  // session are not offered again.
  if (!links_.write(links_.filePath, text)) {
    // The old file is still there; the tasks are not stopped until the user says so.
    if (ask && !links_.asker.AskOkCancel(
                   GBK("提示"), GBK("未完成的任务无法保存到文件 ") + links_.filePath + GBK(" 中，仍然要关闭Vorn吗？")))
      return false;
  }
  // Reached only when the close goes ahead; each return above leaves the downloads running.
  for (int index = 0; index < table.RowCount(); ++index) table.Stop(table.Row(index).id);
  return true;
}

void UnfinishedTasks::Restore() {
  std::vector<DownloadListTask> tasks = ParseUnfinishedTasks(ReadFileToString(links_.filePath));
  if (tasks.empty()) return;
  if (!links_.asker.AskOkCancel(GBK("温馨提示"), GBK("您上次关闭Vorn时有仍未下载完的任务，您要继续下载它们吗？")))
    return;
  for (DownloadListTask& task : tasks) Resume(std::move(task));
}

void UnfinishedTasks::Resume(DownloadListTask task) {
  if (!HasMd5(task.md5)) {
    AddRefreshed(std::move(task));
    return;
  }
  ++waiting_;
  // Copied before the lambda takes task by move, because the order in which call arguments are
  // evaluated is not fixed.
  const std::string md5 = task.md5;
  links_.searches.Start(md5, [this, task = std::move(task)](const FoundSources& found) mutable {
    --waiting_;
    if (found.found) {
      task.size = static_cast<uint32_t>(found.size);
      for (const std::string& source : found.sources) {
        // Saved sources keep their places and new ones follow: a, b with b, c found gives a, b, c.
        if (std::find(task.sources.begin(), task.sources.end(), source) == task.sources.end())
          task.sources.push_back(source);
      }
    }
    AddRefreshed(std::move(task));
  });
}

void UnfinishedTasks::AddRefreshed(DownloadListTask task) {
  task.seedName.clear();
  task.preview = false;
  task.directory = false;
  // The flag is on for this one AddTask and must go off again before a task is added elsewhere.
  links_.table.SetRefreshing(true);
  links_.table.AddTask(std::move(task), false);
  links_.table.SetRefreshing(false);
}

void UnfinishedTasks::StartMd5Search(const std::string& md5, const std::string& localPath) {
  if (!HasMd5(md5) || localPath.empty()) return;
  links_.searches.Start(md5, [this, md5, localPath](const FoundSources& found) {
    DownloadListTask task;
    task.localPath = localPath;
    task.md5 = md5;
    // Looked up when the answer comes, not when the search starts, so sources added meanwhile
    // count. This search is not part of waiting_.
    const std::list<std::string>* known = links_.table.SourcesOf(localPath);
    if (found.found && !found.sources.empty()) {
      task.sources = found.sources;
      task.size = static_cast<uint32_t>(found.size);
    } else if (known && !known->empty()) {
      task.sources = *known;
    } else {
      links_.asker.Tell(GBK("提示"), GBK("抱歉，搜索不到更多下载地址(指纹方式)"));
      links_.table.Stop(links_.table.FindId(localPath));
      return;
    }
    AddRefreshed(std::move(task));
  });
}
