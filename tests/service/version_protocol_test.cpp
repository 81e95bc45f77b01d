// The version-server texts, the signed file list and the splitting of the download frames into
// the listed files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "devnet/update_signing.h"
#include "devnet/version_server.h"
#include "platform/file_system.h"
#include "service/command/update_check.h"
#include "service/command/version_protocol.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

TEST(VersionProtocolTest, RequestIsCmdThenCurVer) {
  EXPECT_EQ(VersionProtocol::Request("CheckVersion", "806"), "<Cmd>CheckVersion</Cmd>\n<CurVer>806</CurVer>\n");
  // An empty version still sends the element, in its short form.
  EXPECT_EQ(VersionProtocol::Request("GetUpdateFiles", ""), "<Cmd>GetUpdateFiles</Cmd>\n<CurVer/>\n");
}

TEST(VersionProtocolTest, NewVersionOfACheckVersionAnswer) {
  struct Case {
    const char* answer;
    const char* version;
  };
  // An empty result means no update. "NoUp" decides by being present, whatever its position and
  // whether it is written short or as an empty pair.
  const Case cases[] = {
      {"<UpVers>807</UpVers>\n", "807"},
      {"<NoUp/>\n", ""},
      {"<NoUp/>\n<UpVers>807</UpVers>\n", ""},  // "NoUp" wins
      {"<UpVers>807</UpVers>\n<NoUp></NoUp>\n", ""},
      {"<UpVers></UpVers>\n", ""},  // an empty "UpVers" is no update
      {"<UpVers/>\n", ""},
      {"<Other>1</Other>\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionProtocol::NewVersionOf(c.answer), c.version) << c.answer;
}

// Answer builds a signed server answer and Read checks it with the public half of the same key.
// Both use version 900 unless told otherwise, so a test breaks one thing at a time: key, text,
// version or list.
class FileListTest : public ::testing::Test {
 protected:
  std::string Answer(const std::vector<OfferedFile>& files, const std::string& key,
                     const std::string& version = "900") {
    const std::string list = UpdateFileListText(files);
    // The version goes into the signed text but not into the answer, so the reader has to supply
    // the version it expects.
    return XmlMakeElement("Sign", SignUpdateText(UpdateSignedText(version, list), key)) + XmlMakeElement("Files", list);
  }
  UpdateListCheck Read(const std::string& answer, const std::string& version = "900") {
    return VersionProtocol::ReadFileList(answer, version, UpdatePublicKeyOf(key), files);
  }

  std::string key = NewUpdateSigningKey();
  // Filled by Read and kept between calls, which lets a test see whether a refusal empties it.
  std::vector<UpdateFile> files;
};

TEST_F(FileListTest, ASignedListIsReadInOrder) {
  ASSERT_EQ(Read(Answer({{"vorn-1.tar.gz", "abc"}, {"data_2.tgz", ""}}, key)), UpdateListCheck::kVerified);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "vorn-1.tar.gz");
  // Size and digest come from the content: "abc" gives 3 bytes and its SHA-256.
  EXPECT_EQ(files[0].size, 3u);
  EXPECT_EQ(files[0].sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(files[1].name, "data_2.tgz");
  // A size of zero is valid in a list.
  EXPECT_EQ(files[1].size, 0u);
}

TEST_F(FileListTest, SignatureMustMatchKeyAndText) {
  const std::string good = Answer({{"a.tgz", "abc"}}, key);
  // The signature is sound in itself but made with another key.
  EXPECT_EQ(Read(Answer({{"a.tgz", "abc"}}, NewUpdateSigningKey())), UpdateListCheck::kBadSignature);
  // The list changed after signing: a size, a digest or a name.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"<Size>3<", "<Size>4<"}, {"ba7816", "ba7817"}, {"<a.tgz>", "<b.tgz>"}}) {
    std::string changed = good;
    // Replaces the first match only. The fragments come from the content "abc", and one that was
    // not found would make replace throw.
    changed.replace(changed.find(from), from.size(), to);
    // Puts an entry in first, so that the empty list below proves the refusal cleared it.
    files.push_back({});
    EXPECT_EQ(Read(changed), UpdateListCheck::kBadSignature) << to;
    EXPECT_TRUE(files.empty());
  }
  // A list without a signature counts as a bad signature, not as malformed.
  EXPECT_EQ(Read(XmlMakeElement("Files", UpdateFileListText({{"a.tgz", "abc"}}))), UpdateListCheck::kBadSignature);
  EXPECT_EQ(Read(XmlMakeElement("Sign", "not base64!") + XmlMakeElement("Files", "")), UpdateListCheck::kBadSignature);
  EXPECT_EQ(VersionProtocol::ReadFileList(good, "900", "short", files), UpdateListCheck::kBadSignature);
  // The untouched answer still passes, so the refusals above come from the changes made to it.
  EXPECT_EQ(Read(good), UpdateListCheck::kVerified);
  // A list signed for an old version, offered again under a newer number; the list alone signed.
  EXPECT_EQ(Read(Answer({{"a.tgz", "abc"}}, key, "807"), "900"), UpdateListCheck::kBadSignature);
  const std::string list = UpdateFileListText({{"a.tgz", "abc"}});
  // This signature is correct for the list alone, but the version is part of what must be signed.
  EXPECT_EQ(Read(XmlMakeElement("Sign", SignUpdateText(list, key)) + XmlMakeElement("Files", list)),
            UpdateListCheck::kBadSignature);
}

TEST_F(FileListTest, SignedListsWithUnsafeNamesAreRefused) {
  for (const char* name :
       {"../evil.tgz", "sub/a.tgz", "a b.tgz", "a;rm.tgz", "..", ".", "a\\b.tgz", "\"q\".tgz", "\xd6\xd0.tgz"}) {
    // The lists are properly signed, so the name alone causes the refusal. The good entry comes
    // first to show that it is not kept when a later one fails.
    EXPECT_EQ(Read(Answer({{"ok.tgz", "1"}, {name, "2"}}, key)), UpdateListCheck::kUnsafeName) << name;
    EXPECT_TRUE(files.empty());
  }
}

TEST_F(FileListTest, SignedListsThatDoNotReadAreRefused) {
  // Signs any list text, so the signature check passes and the reading of the list decides the
  // result.
  auto signedList = [&](const std::string& list) {
    return XmlMakeElement("Sign", SignUpdateText(UpdateSignedText("900", list), key)) + XmlMakeElement("Files", list);
  };
  const std::string digest = XmlMakeElement("SHA256", Sha256Hex("x"));
  EXPECT_EQ(Read(signedList(XmlMakeElement("a.tgz", XmlMakeElement("Size", "1x") + digest))),
            UpdateListCheck::kMalformed);
  // 4294967296 is 2^32, one more than 32 bits can hold.
  EXPECT_EQ(Read(signedList(XmlMakeElement("a.tgz", XmlMakeElement("Size", "4294967296") + digest))),
            UpdateListCheck::kMalformed);
  EXPECT_EQ(Read(signedList(XmlMakeElement("a.tgz", XmlMakeElement("Size", "1")))), UpdateListCheck::kMalformed);
  // 64 characters is the right length and A is a hex digit, so what is refused is the upper case.
  EXPECT_EQ(Read(signedList(
                XmlMakeElement("a.tgz", XmlMakeElement("Size", "1") + XmlMakeElement("SHA256", std::string(64, 'A'))))),
            UpdateListCheck::kMalformed);
  // A name may appear once only, even when both entries are identical.
  EXPECT_EQ(Read(Answer({{"a.tgz", "x"}, {"a.tgz", "x"}}, key)), UpdateListCheck::kMalformed);
  EXPECT_EQ(Read(Answer({}, key)), UpdateListCheck::kMalformed);
  EXPECT_EQ(Read("<Other/>\n"), UpdateListCheck::kMalformed);
  // "NoUp" wins over a complete, correctly signed list.
  EXPECT_EQ(Read("<NoUp/>\n" + Answer({{"a.tgz", "x"}}, key)), UpdateListCheck::kNoUpdate);
}

TEST(UpdateCheckTest, PlainNames) {
  // A leading dot or hyphen is allowed; only the names "." and ".." are refused as a whole.
  for (const char* name : {"a", "vorn-2.0_linux.tar.gz", "A.B", ".hidden", "-x"}) {
    EXPECT_TRUE(IsPlainUpdateFileName(name)) << name;
  }
  // The explicit length 3 keeps the zero byte inside the last name; without it the string would
  // end after "a".
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                  std::string("a\nb"), std::string(256, 'a'), std::string("a\0b", 3)}) {
    EXPECT_FALSE(IsPlainUpdateFileName(name)) << name;
  }
  // The longest name accepted; 256 characters is refused above.
  EXPECT_TRUE(IsPlainUpdateFileName(std::string(255, 'a')));
}

// Splitting the frames of DownUpdateFiles into the files of the list.
class SplitterTest : public ::testing::Test {
 protected:
  // Feeds the frames; the number of frames taken before the splitter asked to stop.
  size_t Feed(const std::vector<UpdateFile>& list, const std::vector<std::string>& frames) {
    testsupport::StartLogCapture();
    UpdateFileSplitter splitter(folder, list);
    size_t taken = 0;
    for (const std::string& frame : frames) {
      // The refused frame is not counted, so the result is the number of frames accepted.
      if (!splitter.AddFrame(frame.data(), frame.size())) break;
      ++taken;
    }
    // Called after an early stop as well, and before the result and the files are looked at.
    splitter.Finish();
    failed = splitter.Failed();
    console = testsupport::TakeLogCapture();
    return taken;
  }
  std::string Bytes(const std::string& name) { return testsupport::ReadBytes(dir / name); }
  bool Exists(const std::string& name) { return platform::FileExists(folder + name); }

  testsupport::TempDir dir;
  // Built from dir, so it must stay declared after it. The closing slash is needed because names
  // are appended directly.
  std::string folder = dir.path() + "/";
  bool failed = false;
  std::string console;
};

TEST_F(SplitterTest, ASecondFileOfSizeZeroIsNeverOpenedWithoutAFrame) {
  // The frame fills "a" exactly. A file is opened when a frame arrives for it, so "b" is never
  // created, and this is no failure.
  EXPECT_EQ(Feed({{"a", 100, ""}, {"b", 0, ""}}, {std::string(100, 'x')}), 1u);
  EXPECT_EQ(Bytes("a"), std::string(100, 'x'));
  EXPECT_FALSE(Exists("b"));
  EXPECT_EQ(console, "filename=a");
  EXPECT_FALSE(failed);
}

TEST_F(SplitterTest, FramesFillFilesInListOrder) {
  // "abc" completes "a"; "de" brings "b" to 2 of 4 bytes and "fg" completes it.
  EXPECT_EQ(Feed({{"a", 3, ""}, {"b", 4, ""}}, {"abc", "de", "fg"}), 3u);
  EXPECT_EQ(Bytes("a"), "abc");
  EXPECT_EQ(Bytes("b"), "defg");
  EXPECT_EQ(console, "filename=afilename=b");
}

TEST_F(SplitterTest, AFrameThatRunsPastTheSizeGoesWholeIntoThatFile) {
  // "abc" has one byte more than "a" is listed with. The extra byte stays in "a" and is not
  // carried over, so "b" starts with "de".
  EXPECT_EQ(Feed({{"a", 2, ""}, {"b", 2, ""}}, {"abc", "de"}), 2u);
  EXPECT_EQ(Bytes("a"), "abc");
  EXPECT_EQ(Bytes("b"), "de");
}

TEST_F(SplitterTest, FramesBeyondTheLastFileStopTheReading) {
  // "ab" completes the only file, so "cd" has nowhere to go and is refused. This is a normal end,
  // not a failure.
  EXPECT_EQ(Feed({{"a", 2, ""}}, {"ab", "cd"}), 1u);
  EXPECT_EQ(Bytes("a"), "ab");
  EXPECT_FALSE(failed);
}

TEST_F(SplitterTest, AFileThatCannotBeCreatedStopsTheDownload) {
  // A directory with the name of the second file makes its creation fail.
  ASSERT_TRUE(platform::MakeDirs(folder + "b"));
  // Only the frame for "a" is taken. The one for "b" is refused and marks the failure, so "c" is
  // never reached.
  EXPECT_EQ(Feed({{"a", 1, ""}, {"b", 1, ""}, {"c", 1, ""}}, {"1", "2", "3"}), 1u);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(Exists("c"));
}

TEST_F(SplitterTest, AnExistingFileIsTruncated) {
  // The old content is longer than the new, so leftover bytes would show if the file were only
  // overwritten from the start.
  ASSERT_TRUE(platform::WriteFileAtomic(folder + "a", "old and long"));
  Feed({{"a", 3, ""}}, {"new"});
  EXPECT_EQ(Bytes("a"), "new");
}

}  // namespace
