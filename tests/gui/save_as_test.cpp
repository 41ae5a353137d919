// Save As through the window: the confirmation, the preset save dialog,
// cancel paths, the written archive and the line for a failed save.
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;

// One archive of three plain chunks is written and opened for each test. start is the log count
// after opening, so LogFrom(start) holds only the save's lines.
class SaveAsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    original = Archive({PlainChunk("AAAA", 100), PlainChunk("BBBB", 40), PlainChunk("CCCC", 8)});
    opened = Write("level1.asr", original);
    Open(opened);
    start = LogCount();
  }
  Bytes original;
  std::string opened;
  int start = 0;
};

TEST_F(SaveAsTest, CancelInTheConfirmationDoesNothing) {
  dialogs.AnswerBox(false);
  Click("SaveButton");
  EXPECT_EQ(LogCount(), start);
  // One request comes before the click, so the confirmation is at index 1.
  ASSERT_EQ(dialogs.Asked().size(), 2U);
  EXPECT_EQ(dialogs.Asked()[1].text, "Do you want to confirm?");
  // The trailing spaces are part of the expected caption.
  EXPECT_EQ(dialogs.Asked()[1].caption, "Save As    ");
}

TEST_F(SaveAsTest, CancelInTheSaveDialogTouchesNoFile) {
  dialogs.AnswerBox(true);
  dialogs.CancelFile("SaveFileDialog");
  Click("SaveButton");
  EXPECT_EQ(LogFrom(start), (Lines{"Saving the file...", "Cancelled!"}));
  EXPECT_EQ(ReadFile(opened), original);
  // A cancelled save leaves the archive unchanged and makes no .backup copy.
  EXPECT_FALSE(std::filesystem::exists(opened + ".backup"));
}

TEST_F(SaveAsTest, SaveOverTheOpenedFileKeepsABackupAndReportsSaved) {
  // Reset so the position checked below is the one the save sets.
  form->ProgressBar1->SetPosition(0);
  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", opened);
  Click("SaveButton");
  EXPECT_EQ(LogFrom(start), (Lines{"Saving the file...", "Saved."}));
  // The dialog opened on the archive's own path, with the archive filter.
  ASSERT_EQ(dialogs.Asked().size(), 3U);
  EXPECT_EQ(dialogs.Asked()[2].fileName, opened);
  EXPECT_EQ(dialogs.Asked()[2].filter, form->SaveFileDialog->Filter);
  EXPECT_EQ(ReadFile(opened).size(), 160U);
  EXPECT_EQ(ReadFile(opened), original);
  EXPECT_EQ(ReadFile(opened + ".backup"), original);
  // Max is the number of chunks, 3, and the save leaves the position at 2.
  EXPECT_EQ(form->ProgressBar1->Max(), 3);
  EXPECT_EQ(form->ProgressBar1->Position(), 2);
}

TEST_F(SaveAsTest, FailedSaveLogsWhyInsteadOfSaved) {
  // The parent folder does not exist, so the file cannot be written there.
  const std::string target = dir / "no-such-folder/out.asr";
  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", target);
  Click("SaveButton");
  const Lines lines = LogFrom(start);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "Saving the file...");
  EXPECT_NE(lines[1], "Saved.");
  // The failure line names the target in the form Shown() gives it, not the word "Saved.".
  EXPECT_TRUE(Contains(lines[1], Shown(target))) << lines[1];
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace guitest
