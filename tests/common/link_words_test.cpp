// The one table of the command link: every element name in link_fields.h belongs to the table,
// every command word has its row, and neither the bridge nor the service's command handlers
// spell an element name out as a quoted text of their own (they write the table's names).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/link_commands.h"

namespace {

namespace fs = std::filesystem;

// The tree to read: $VORN_SOURCE_DIR when set (to check another checkout), else this build's.
fs::path SourceDir() {
  const char* dir = std::getenv("VORN_SOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(VORN_SOURCE_DIR);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names link_fields.h defines, read from its text so that a name added there is checked too.
std::set<std::string> FieldNames() {
  const std::string header = ReadFile(fs::path(VORN_SOURCE_DIR) / "common/link_fields.h");
  const std::regex constant(R"re(inline constexpr char k\w+\[\] = "([^"]+)";)re");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), constant); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// A line without its "//" comment (one outside a quoted text).
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '\\' && quoted) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && line[i] == '/' && line[i + 1] == '/') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Quoted texts equal to an element name that are no element: the settings file's keys, given to
// the settings calls or listed as the secret ones, and the version server's own "Cmd".
bool IsAllowedElsewhere(const std::string& file, const std::string& before, const std::string& name) {
  static const std::regex settingsCall(R"re((SetString|GetString|GetInt|Has)\(\s*$)re");
  if (std::regex_search(before, settingsCall)) return true;
  if (file == "service/command/setting_commands.cpp" && (name == "A" || name == "Card")) {
    return before.find("static const std::vector<std::string> keys = {") != std::string::npos;
  }
  return file == "service/command/version_protocol.cpp" && name == "Cmd";
}

// Each "file:line: "NAME"" where a quoted element name stands in the bridge's or the service
// commands' sources.
std::vector<std::string> QuotedFieldNames(const fs::path& root) {
  const std::set<std::string> names = FieldNames();
  std::vector<std::string> found;
  for (const char* folder : {"bridge", "service/command"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string file = std::string(folder) + "/" + entry.path().filename().string();
      std::istringstream lines(ReadFile(entry.path()));
      std::string line;
      for (int number = 1; std::getline(lines, line); ++number) {
        const std::string code = WithoutComment(line);
        if (code.rfind("#include", 0) == 0) continue;
        for (const std::string& name : names) {
          const std::string quoted = "\"" + name + "\"";
          for (size_t at = code.find(quoted); at != std::string::npos; at = code.find(quoted, at + 1)) {
            if (IsAllowedElsewhere(file, code.substr(0, at), name)) continue;
            found.push_back(file + ":" + std::to_string(number) + ": " + quoted);
          }
        }
      }
    }
  }
  return found;
}

TEST(LinkWords, TheBridgeAndTheServiceCommandsWriteNoElementNameOfTheirOwn) {
  const std::vector<std::string> found = QuotedFieldNames(SourceDir());
  std::string list;
  for (const std::string& place : found) list += place + "\n";
  EXPECT_TRUE(found.empty()) << "element names written out instead of taken from common/link_fields.h:\n" << list;
}

TEST(LinkWords, EveryElementNameBelongsToTheTable) {
  std::set<std::string_view> used(std::begin(linkcommands::kInAnyText), std::end(linkcommands::kInAnyText));
  for (const LinkCommand& row : linkcommands::kAll) {
    used.insert(row.request.begin(), row.request.end());
    used.insert(row.answerFields.begin(), row.answerFields.end());
  }
  for (const LinkCommand& row : linkcommands::kNotices) used.insert(row.answerFields.begin(), row.answerFields.end());
  const std::set<std::string> names = FieldNames();
  EXPECT_GT(names.size(), 90u);
  for (const std::string& name : names) EXPECT_EQ(used.count(name), 1u) << name << " is in no row of the table";
  for (std::string_view name : used) EXPECT_EQ(names.count(std::string(name)), 1u) << name << " is no element name";
}

TEST(LinkWords, EveryCommandWordHasOneRowAndEveryRowIsACommand) {
  std::map<std::string_view, int> rows;
  for (const LinkCommand& row : linkcommands::kAll) ++rows[row.word];
  std::set<std::string_view> words(cmdword::kHandledByService.begin(), cmdword::kHandledByService.end());
  words.insert(cmdword::kUnhandled.begin(), cmdword::kUnhandled.end());
  EXPECT_EQ(rows.size(), words.size());
  for (std::string_view word : words) EXPECT_EQ(rows[word], 1) << word;
  // A handled command's answer is its own word or one of the answer words.
  const std::set<std::string_view> answers(answerword::kRoutedAnswers.begin(), answerword::kRoutedAnswers.end());
  for (const LinkCommand& row : linkcommands::kAll) {
    if (row.answer.empty()) continue;
    EXPECT_TRUE(words.count(row.answer) + answers.count(row.answer) == 1u) << row.word << " answers " << row.answer;
  }
}

}  // namespace
