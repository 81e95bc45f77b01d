// The search library's result file as the program reads it: which results make a source, how
// results of one MD5 merge, and what a file without usable results gives.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "ui/link/search_result_file.h"
#include "ui/link/search_result_order.h"

namespace {

// Checks how the text of a result file becomes a SearchResultSet: its status, message, total and
// merged files. Result, R, Element and FileText write the text, and a table of cases compares what
// ReadSearchResultText makes of it with the Items expected. Further tests read real files through
// ReadSearchResultFile, turn on the stop flag and sort what was read. Texts that could keep a slow
// reader busy for minutes are read in a forked child, so that such a reader fails its test after a
// bounded wait instead of blocking the whole program.
const std::string kA(32, 'a');
const std::string kB(32, 'b');
const std::string kC(32, 'c');

// One result as text. The fields are strings so that a case can write values a number type would
// refuse or change, such as a type of -1. The defaults make a usable result, and a case spoils one
// field at a time.
struct Result {
  std::string size = "100";
  std::string md5 = kA;
  std::string name = "file.bin";
  std::string type = "1";
  std::string invalid = "0";
  std::string path = "vorn://010002/films/";
};

Result R(std::string md5, std::string name, std::string path = "vorn://010002/films/") {
  Result r;
  r.md5 = std::move(md5);
  r.name = std::move(name);
  r.path = std::move(path);
  return r;
}

// An empty value becomes a self-closing tag: Element("Path", "") gives <Path/>, so the element is
// present but holds nothing.
std::string Element(const std::string& tag, const std::string& value) {
  return value.empty() ? "<" + tag + "/>\n" : "<" + tag + ">" + value + "</" + tag + ">\n";
}

// Writes a whole result file with its results numbered from 1. With last at -1 and resultNum
// empty, the header gives the real number of results; other values let the header contradict the
// results that follow.
std::string FileText(const std::vector<Result>& results, int last = -1, const std::string& resultNum = "",
                     const std::string& badMd5 = "") {
  const std::string count = std::to_string(results.size());
  std::string text = "<OrvikSearch>\n" + Element("ResultNum", resultNum.empty() ? count : resultNum) +
                     Element("FirstResultID", "1") + Element("LastResultID", last < 0 ? count : std::to_string(last)) +
                     Element("BadMD5", badMd5);
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    text += "<Result" + std::to_string(i + 1) + ">\n" + Element("Size", r.size) + Element("MD5", r.md5) +
            Element("Name", r.name) + Element("Type", r.type) + Element("Invalid", r.invalid) +
            Element("Path", r.path) + Element("Time", "2009-03-26 10:00:00") + "</Result" + std::to_string(i + 1) +
            ">\n";
  }
  return text + "</OrvikSearch>\n";
}

// The part of a merged file that the cases compare. The defaulted comparison covers the order of
// the sources too, so a merge that shuffled them would fail.
struct Item {
  std::string name;
  int32_t mirrors;
  std::vector<std::string> sources;
  bool operator==(const Item&) const = default;
};

std::vector<Item> ItemsOf(const SearchResultSet& set) {
  std::vector<Item> items;
  for (const SearchResultItem& item : set.items) items.push_back({item.name, item.mirrorCount, item.sources});
  return items;
}

struct Case {
  std::string what;
  std::string text;
  // The expected return value. It is true for a bad MD5 as well, where the status is -2 and no
  // file is read.
  bool read;
  int32_t status;
  std::string message;
  // The number the header announces and not the number of usable results: three results with one
  // spoiled still expect 3.
  int32_t total;
  std::vector<Item> items;  // in MD5 order
};

TEST(SearchResultFile, ReadsUsableResultsAndMergesThemByMd5) {
  // The spoiled results below are given kB, which the cases using them leave out of their expected
  // files, so one accepted by mistake shows up as an extra file.
  Result md5Short = R(kB, "short.bin");
  md5Short.md5 = std::string(31, 'b');
  Result noSize = R(kB, "zero.bin");
  noSize.size = "0";
  Result invalid = R(kB, "invalid.bin");
  invalid.invalid = "255";
  Result type256 = R(kB, "type.bin");
  type256.type = "256";
  // Together with 256 this tries a type on either side of the accepted range.
  Result typeNegative = R(kB, "type.bin");
  typeNegative.type = "-1";
  Result huge = R(kC, "huge.iso");
  huge.size = "5000000000";
  const std::string notRecommended = GBK("OrvikVorn不推荐下载");
  const std::string folder = "vorn://010002/films/";

  // For one MD5 the shorter name wins: a.bin replaces abc.bin, but abc.bin does not replace a.bin,
  // and the single character x does not replace ab. Sources stay in file order whichever name
  // wins. In the path case the :// has to lie within the first 8 characters: a leading space
  // leaves it at positions 6 to 8, while xx and a space push it to 8 to 10. There c.bin and d.bin
  // are equally long, so the earlier name stays.
  const std::vector<Case> cases = {
      {"the second of three has a 31-digit MD5",
       FileText({R(kA, "a.bin"), md5Short, R(kC, "c.bin")}),
       true,
       0,
       kQueryDoneMessage,
       3,
       {{"a.bin", 1, {folder + "a.bin"}}, {"c.bin", 1, {folder + "c.bin"}}}},
      {"names of 7 then 5 characters",
       FileText({R(kA, "abc.bin"), R(kA, "a.bin", "http://h/d")}),
       true,
       0,
       kQueryDoneMessage,
       2,
       {{"a.bin", 2, {folder + "abc.bin", "http://h/d/a.bin"}}}},
      {"names of 5 then 7 characters",
       FileText({R(kA, "a.bin"), R(kA, "abc.bin")}),
       true,
       0,
       kQueryDoneMessage,
       2,
       {{"a.bin", 2, {folder + "a.bin", folder + "abc.bin"}}}},
      {"a one-character name replaces nothing",
       FileText({R(kA, "ab"), R(kA, "x")}),
       true,
       0,
       kQueryDoneMessage,
       2,
       {{"ab", 2, {folder + "ab", folder + "x"}}}},
      {"paths must name a scheme in their first 8 characters",
       FileText({R(kA, "a.bin", "C:\\films\\"), R(kA, "b.bin", "xx http://h/"), R(kA, "c.bin", " http://h"),
                 R(kA, "d.bin", "ftp://h/pub/"), R(kA, "e.bin", "")}),
       true,
       0,
       kQueryDoneMessage,
       5,
       {{"c.bin", 2, {" http://h/c.bin", "ftp://h/pub/d.bin"}}}},
      {"invalid, type out of range and empty results are skipped",
       FileText({noSize, invalid, type256, typeNegative, R(kB, ""), R(kC, "kept.bin")}),
       true,
       0,
       kQueryDoneMessage,
       6,
       {{"kept.bin", 1, {folder + "kept.bin"}}}},
      {"a name keeps what follows its first slash",
       FileText({R(kA, "dir/a.bin"), R(kB, "x/y/b.bin")}),
       true,
       0,
       kQueryDoneMessage,
       2,
       {{"a.bin", 1, {folder + "a.bin"}}, {"y/b.bin", 1, {folder + "b.bin"}}}},
      {"a not recommended file holds its name twice",
       FileText({R(kA, "a.bin", notRecommended)}),
       true,
       0,
       kQueryDoneMessage,
       1,
       {{"a.bin", 1, {"vorn://" + notRecommended + "/a.bin" + "a.bin"}}}},
      {"sizes past 32 bits", FileText({huge}), true, 0, kQueryDoneMessage, 1, {{"huge.iso", 1, {folder + "huge.iso"}}}},
      {"a bad MD5", FileText({R(kA, "a.bin")}, -1, "", "123"), true, -2, kBadMd5Message, 0, {}},
      {"no result", FileText({}), false, -1, kNoResultMessage, 0, {}},
      {"no usable result", FileText({noSize, invalid}), false, -1, kNoResultAfterReadingMessage, 0, {}},
      {"a ResultNum of 0 hides the results", FileText({R(kA, "a.bin")}, -1, "0"), false, -1, kNoResultMessage, 0, {}},
      {"results past LastResultID are not read",
       FileText({R(kA, "a.bin"), R(kB, "b.bin")}, 1),
       true,
       0,
       kQueryDoneMessage,
       2,
       {{"a.bin", 1, {folder + "a.bin"}}}},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, so that files or a status from the one before cannot make it
    // pass.
    SearchResultSet set;
    EXPECT_EQ(ReadSearchResultText(c.text, set), c.read) << c.what;
    EXPECT_EQ(set.status, c.status) << c.what;
    EXPECT_EQ(set.message, c.message) << c.what;
    // Without a successful reading the total must be 0, even where the header announces results,
    // as it does in the bad MD5 case.
    EXPECT_EQ(set.total, c.read && c.status == 0 ? c.total : 0) << c.what;
    // Counts files after merging: two results of one MD5 make a fileCount of 1 and a total of 2.
    EXPECT_EQ(set.fileCount, static_cast<int32_t>(c.items.size())) << c.what;
    EXPECT_EQ(ItemsOf(set), c.items) << c.what;
  }
  // The table does not compare sizes, so the size of the large file is checked here.
  SearchResultSet huge5g;
  ASSERT_TRUE(ReadSearchResultText(FileText({huge}), huge5g));
  // Cut to 32 bits, the size would come out as 705032704.
  EXPECT_EQ(huge5g.items[0].size, 5000000000ull);
}

TEST(SearchResultFile, FilesWithoutResultsAndTheirMessages) {
  testsupport::TempDir dir;
  SearchResultSet set;
  // A status the expected outcomes do not use, so the checks show whether the reader wrote its
  // own.
  set.status = 7;
  EXPECT_FALSE(ReadSearchResultFile(dir / "missing.xml", set));
  EXPECT_EQ(set.status, -1);
  EXPECT_EQ(set.message, kNoResultMessage);

  testsupport::WriteBytes(dir / "empty.xml", "");
  set.status = 7;
  EXPECT_FALSE(ReadSearchResultFile(dir / "empty.xml", set));
  EXPECT_EQ(set.status, -1);

  // Without an OrvikSearch value the set stays as it was.
  testsupport::WriteBytes(dir / "other.xml", "<html>no</html>");
  // Both values are set by hand, so that a reader which reset the set before looking at the text
  // would be caught.
  set.status = 7;
  set.message = "kept";
  EXPECT_FALSE(ReadSearchResultFile(dir / "other.xml", set));
  EXPECT_EQ(set.status, 7);
  EXPECT_EQ(set.message, "kept");

  testsupport::WriteBytes(dir / "one.xml", FileText({R(kA, "a.bin")}));
  // The set still carries the status and message of the reading before, which must not hinder a
  // good one.
  EXPECT_TRUE(ReadSearchResultFile(dir / "one.xml", set));
  EXPECT_EQ(set.items.size(), 1u);
}

// Reads the text in a child process, which ends with the number of files read; -1 when it is
// still reading at the end of the wait bound (then it is ended).
int FilesReadInAChild(const std::string& text) {
  const pid_t child = ::fork();
  // The child has to end here and must not return, or it would go on running the tests beside its
  // parent.
  if (child == 0) {
    SearchResultSet set;
    ReadSearchResultText(text, set);
    ::_exit(set.fileCount);
  }
  // No child was started, so there is nothing to wait for. The -1 cannot be mistaken for a count,
  // since an exit status lies between 0 and 255.
  if (child < 0) return -1;
  int status = 0;
  // With WNOHANG the call returns at once, 0 while the child is still reading and its id when it
  // has ended. The call that sees the end also fills status and clears the child away, so it must
  // not be waited for again on the good path.
  if (!testsupport::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
  }
  // The exit status keeps the low 8 bits of the count, so texts read this way must hold fewer than
  // 256 files; 256 would look like 0. A child killed by a signal, as in a crash, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A LastResultID far past the results present is not walked number by number: only the results
// that the text holds are looked up (2^31 - 1 look-ups take minutes).
TEST(SearchResultFile, AHugeLastResultIdWalksOnlyTheResultsPresent) {
  EXPECT_EQ(FilesReadInAChild(FileText({R(kA, "a.bin"), R(kB, "b.bin")}, 2000000000)), 2);
  // One result on one line, under the element name given.
  const auto result = [](const std::string& element, const std::string& md5) {
    // Leaves out the Invalid and Time elements that FileText writes, so these tests also show that
    // a result is usable without them.
    return "<" + element + "><Size>9</Size><MD5>" + md5 + "</MD5><Name>n</Name><Type>1</Type><Path>vorn://7/</Path></" +
           element + ">";
  };
  // A small answer numbering its one result just below the highest id.
  const std::string small = "<OrvikSearch><ResultNum>1</ResultNum><LastResultID>2147483647</LastResultID>" +
                            result("Result2147483646", kC) + "</OrvikSearch>";
  // Here ResultNum is 1 while the result has number 2147483646, so the announced count cannot be
  // used as the highest number to look for.
  EXPECT_EQ(FilesReadInAChild(small), 1);
  // Numbers past LastResultID, written with a leading zero or without their end tag are not read.
  const std::string odd = "<OrvikSearch><ResultNum>3</ResultNum><LastResultID>5</LastResultID>" +
                          result("Result6", kA) + result("Result01", kB) + "<Result2><Size>9</Size></OrvikSearch>";
  // This text is a few short elements, so it is read in the test's own process, where the return
  // value can be checked too.
  SearchResultSet set;
  EXPECT_FALSE(ReadSearchResultText(odd, set));
  EXPECT_EQ(set.fileCount, 0);
}

// Hostile answers read in one pass: end tags without their start tags (each look for a start tag
// went back to the head of the text) and results inside results (each value copied the rest of
// the text). About 1.5 MB each; read in time that grows with the square of the length, each took
// the reader minutes.
TEST(SearchResultFile, AnswersOfMisplacedTagsAreReadInOnePass) {
  // Builds a whole, usable result under the given number; each of the two large texts holds
  // exactly one, which makes 1 the right count for both.
  const auto one = [](int number, const std::string& md5) {
    const std::string tag = "Result" + std::to_string(number);
    return "<" + tag + "><Size>9</Size><MD5>" + md5 + "</MD5><Name>n</Name><Type>1</Type><Path>vorn://7/</Path></" +
           tag + ">";
  };
  const int count = 100000;
  // LastResultID is one past the last stray end tag, so the single whole result, number 100001, is
  // still within the range to read.
  std::string endTagsOnly =
      "<OrvikSearch><ResultNum>1</ResultNum><LastResultID>" + std::to_string(count + 1) + "</LastResultID>";
  for (int i = 1; i <= count; ++i) endTagsOnly += "</Result" + std::to_string(i) + ">";
  endTagsOnly += one(count + 1, kA) + "</OrvikSearch>";
  EXPECT_EQ(FilesReadInAChild(endTagsOnly), 1) << "the one whole result after them is read";

  const int depth = 50000;
  // LastResultID is 50000 and the filled result inside has number 50001, so it does not count by
  // its own number. Its fields are reached as part of the results around it.
  std::string nested =
      "<OrvikSearch><ResultNum>1</ResultNum><LastResultID>" + std::to_string(depth) + "</LastResultID>";
  for (int i = 1; i <= depth; ++i) nested += "<Result" + std::to_string(i) + ">";
  nested += one(depth + 1, kB);
  // Closed from the innermost outwards, so that the nesting is well formed and its depth alone
  // strains the reader.
  for (int i = depth; i >= 1; --i) nested += "</Result" + std::to_string(i) + ">";
  nested += "</OrvikSearch>";
  EXPECT_EQ(FilesReadInAChild(nested), 1) << "the outermost result, holding the others, is read once";
}

TEST(SearchResultFile, AStopTurnedOnEndsTheReading) {
  std::vector<Result> many;
  // The last character runs from a to z and then starts again, so 50 results have 26 different
  // MD5s. Letters past f are no hex digits but are taken here all the same.
  for (int i = 0; i < 50; ++i) many.push_back(R(std::string(31, 'a') + static_cast<char>('a' + i % 26), "x.bin"));
  std::atomic<bool> stop{true};
  SearchResultSet set;
  // The flag is on before the reading starts, so the reader must look at it before it takes in a
  // first result.
  EXPECT_FALSE(ReadSearchResultText(FileText(many), set, &stop));
  EXPECT_TRUE(set.items.empty());
  stop = false;
  // The same set is used again, which shows that a stopped reading leaves nothing behind that
  // spoils the next.
  EXPECT_TRUE(ReadSearchResultText(FileText(many), set, &stop));
  EXPECT_EQ(set.items.size(), 26u);
}

TEST(SearchResultFile, TheDefaultOrderPutsMostMirrorsFirst) {
  SearchResultSet set;
  ASSERT_TRUE(ReadSearchResultText(
      FileText({R(kC, "c1.bin"), R(kA, "a.bin"), R(kC, "c2.bin"), R(kB, "b1.bin"), R(kB, "b2.bin"), R(kB, "b3.bin")}),
      set));
  // Reading alone leaves the files in MD5 order, so the order by mirrors has to be asked for. kB
  // has 3 results, kC 2 and kA 1.
  SortSearchResults(set.items, kOrderByMirrors);
  std::vector<std::string> order;
  for (const SearchResultItem& item : set.items) order.push_back(item.md5);
  EXPECT_EQ(order, (std::vector<std::string>{kB, kC, kA}));
}

}  // namespace
