// Unsaved work: the "*" in the title, the question before changes are lost
// (closing, opening another archive), and undo and redo of imports.
#include <QTest>
#include <filesystem>

#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;
using toolkit::DialogButton;

class UnsavedTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20)};
    archive = Write("level1.asr", Archive(chunks));
    Open(archive);
    payload = Write("new.dds", Payload("DDS ", 5));
    chunkFile = Write("new.bin", PlainChunk("NEWC", 16));
  }
  void LoadPayload() {
    SelectRow(1);
    dialogs.AcceptFile(QStringLiteral("LoadDataDialog"), payload);
    Click("LoadDataButton");
  }
  void LoadChunk() {
    SelectRow(2);
    dialogs.AcceptFile(QStringLiteral("BlockFromFileDialog"), chunkFile);
    Click("BlockFromFile");
  }
  void SaveTo(const std::string& path) {
    dialogs.AnswerBox(true);
    dialogs.AcceptFile(QStringLiteral("SaveFileDialog"), path);
  }
  QString Title() const { return form->Caption(); }
  std::vector<const std::uint8_t*> Blocks() const {
    std::vector<const std::uint8_t*> blocks;
    for (int i = 0; i < form->State.ChunkCount; ++i) {
      blocks.push_back(asrkit::ChunkBytes(form->State, i).data());
    }
    return blocks;
  }

  std::vector<Bytes> chunks;
  std::string archive, payload, chunkFile;
};

TEST_F(UnsavedTest, TitleIsMarkedFromTheFirstImportUntilASave) {
  EXPECT_EQ(Title(), Q(archive));
  LoadPayload();
  EXPECT_EQ(Title(), "*" + Q(archive));
  LoadChunk();
  EXPECT_EQ(Title(), "*" + Q(archive));
  // Saved under another name: the changes are safe, the title still names the opened file.
  SaveTo(dir / "copy.asr");
  Click("SaveButton");
  EXPECT_EQ(Log().last(), QStringLiteral("Saved."));
  EXPECT_EQ(Title(), Q(archive));
}

TEST_F(UnsavedTest, ACancelledOrFailedSaveKeepsTheMark) {
  LoadPayload();
  dialogs.AnswerBox(false);
  Click("SaveButton");
  EXPECT_EQ(Title(), "*" + Q(archive));
  SaveTo(dir / "missing/copy.asr");  // no such folder
  Click("SaveButton");
  EXPECT_NE(Log().last(), QStringLiteral("Saved."));
  EXPECT_EQ(Title(), "*" + Q(archive));
}

TEST_F(UnsavedTest, NothingIsAskedWithoutChanges) {
  EXPECT_TRUE(form->close());
  EXPECT_EQ(dialogs.Asked().size(), 1U);  // the open dialog only
}

// Closing the window with changes, for each answer to the question.
struct CloseCase {
  const char* name;
  std::function<void(UnsavedTest&, ScriptedDialogs&, const std::string& target)> answer;
  bool closes;
  bool saved;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseTest : public UnsavedTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, AsksToSaveChangesFirst) {
  const CloseCase& c = GetParam();
  LoadChunk();
  const QStringList before = Log();
  const std::string target = dir / "saved.asr";
  c.answer(*this, dialogs, target);
  EXPECT_EQ(form->close(), c.closes);
  bool asked = false;
  for (const toolkit::DialogRequest& r : dialogs.Asked()) {
    if (r.kind == toolkit::DialogKind::kSaveDiscardCancel) {
      asked = true;
      EXPECT_EQ(r.text, "Save changes to " + Q(archive) + "?");
    }
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(std::filesystem::exists(target), c.saved);
  if (!c.closes) {
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Title(), "*" + Q(archive));
    EXPECT_EQ(Row(2)[1], QStringLiteral("NEWC"));
    EXPECT_EQ(form->State.ChunkCount, 2) << "the table is kept";
  }
  if (c.name == std::string("Cancel")) {
    EXPECT_EQ(Log(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTest,
    ::testing::Values(CloseCase{"Cancel",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string&) {
                                  d.AnswerQuestion(DialogButton::kCancel);
                                },
                                false, false},
                      CloseCase{"Discard",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string&) {
                                  d.AnswerQuestion(DialogButton::kDiscard);
                                },
                                true, false},
                      CloseCase{"Save",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string& target) {
                                  d.AnswerQuestion(DialogButton::kSave);
                                  d.AnswerBox(true);
                                  d.AcceptFile(QStringLiteral("SaveFileDialog"), target);
                                },
                                true, true},
                      CloseCase{"SaveThenCancelTheConfirmation",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string&) {
                                  d.AnswerQuestion(DialogButton::kSave);
                                  d.AnswerBox(false);
                                },
                                false, false},
                      CloseCase{"SaveThenCancelTheDialog",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string&) {
                                  d.AnswerQuestion(DialogButton::kSave);
                                  d.AnswerBox(true);
                                  d.CancelFile(QStringLiteral("SaveFileDialog"));
                                },
                                false, false},
                      CloseCase{"SaveThatFails",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string& target) {
                                  d.AnswerQuestion(DialogButton::kSave);
                                  d.AnswerBox(true);
                                  // Inside a folder that does not exist.
                                  d.AcceptFile(QStringLiteral("SaveFileDialog"),
                                               target + "/such.asr");
                                },
                                false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsavedTest, SaveFromTheQuestionWritesTheChangesBeforeClosing) {
  LoadChunk();
  const std::string target = dir / "saved.asr";
  dialogs.AnswerQuestion(DialogButton::kSave);
  SaveTo(target);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ReadFile(target), Archive({chunks[0], PlainChunk("NEWC", 16)}));
  EXPECT_EQ(Log().mid(Log().size() - 2), (QStringList{"Saving the file...", "Saved."}));
}

TEST_F(UnsavedTest, OpeningAnotherArchiveAsksFirstAndCancelKeepsEverything) {
  LoadChunk();
  const QStringList before = Log();
  dialogs.AnswerQuestion(DialogButton::kCancel);
  Click("OpenButton");
  EXPECT_EQ(Log(), before) << "not even \"Opening file...\"";
  EXPECT_EQ(Title(), "*" + Q(archive));

  const std::string other = Write("other.asr", Archive({PlainChunk("ONLY", 8)}));
  dialogs.AnswerQuestion(DialogButton::kDiscard);
  Open(other);
  EXPECT_EQ(Title(), Q(other));
  EXPECT_EQ(form->State.ChunkCount, 1);
  // The history went with the table it belonged to.
  const int lines = LogCount();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LogCount(), lines);
  EXPECT_TRUE(form->close()) << "nothing unsaved is left to ask about";
}

TEST_F(UnsavedTest, AFailedReopenLeavesNothingToSave) {
  LoadChunk();
  dialogs.AnswerQuestion(DialogButton::kDiscard);
  Open(Write("packed.asr", asrkit::testing::ToBytes("AsuraCmpZZZZZZZZ")));
  EXPECT_EQ(form->State.ChunkCount, 0);
  EXPECT_FALSE(Title().startsWith(QLatin1Char('*')));
  EXPECT_TRUE(form->close());
}

// ---- undo and redo ---------------------------------------------------------------

TEST_F(UnsavedTest, UndoAndRedoStepThroughTheImportsWithOneLineEach) {
  const std::vector<const std::uint8_t*> opened = Blocks();
  const QStringList openedRows{Row(1).join('|'), Row(2).join('|')};
  LoadPayload();
  LoadChunk();
  const std::vector<const std::uint8_t*> imported = Blocks();
  const QStringList importedRows{Row(1).join('|'), Row(2).join('|')};
  const int start = LogCount();

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LogFrom(start), (QStringList{"Undone: chunk 2 loaded from " + Q(chunkFile)}));
  EXPECT_EQ(Row(2).join('|'), openedRows[1]);
  EXPECT_EQ(form->Tabela->Row(), 2);
  EXPECT_EQ(Title(), "*" + Q(archive));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Log().last(), "Undone: payload of chunk 1 loaded from " + Q(payload));
  EXPECT_EQ(Row(1).join('|'), openedRows[0]);
  EXPECT_EQ(Title(), Q(archive)) << "back as opened: nothing unsaved";
  // The very blocks the open made are back, not copies of them.
  EXPECT_EQ(Blocks(), opened);
  EXPECT_EQ(form->State.ChunkSizes[0], static_cast<std::int32_t>(chunks[0].size()));
  Key(Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
  EXPECT_EQ(LogCount(), start + 2);

  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Log().last(), "Redone: payload of chunk 1 loaded from " + Q(payload));
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Log().last(), "Redone: chunk 2 loaded from " + Q(chunkFile));
  EXPECT_EQ(Blocks(), imported);
  EXPECT_EQ((QStringList{Row(1).join('|'), Row(2).join('|')}), importedRows);
  EXPECT_EQ(Title(), "*" + Q(archive));
  Key(Qt::Key_Y, Qt::ControlModifier);  // nothing more to redo
  EXPECT_EQ(LogCount(), start + 4);
}

TEST_F(UnsavedTest, UndoingPastASaveMarksTheTitleAndANewImportDropsTheRedo) {
  LoadPayload();
  SaveTo(dir / "copy.asr");
  Click("SaveButton");
  EXPECT_EQ(Title(), Q(archive));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Title(), "*" + Q(archive)) << "the saved file holds the import";
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Title(), Q(archive));
  Key(Qt::Key_Z, Qt::ControlModifier);
  LoadChunk();
  const int lines = LogCount();
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(LogCount(), lines) << "the undone import cannot come back after a new one";
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Title(), "*" + Q(archive)) << "the saved state cannot be reached any more";
}

TEST_F(UnsavedTest, SaveAfterUndoWritesTheTableAsItIsNow) {
  LoadPayload();
  LoadChunk();
  Key(Qt::Key_Z, Qt::ControlModifier);
  const std::string target = dir / "undone.asr";
  SaveTo(target);
  Click("SaveButton");
  ASSERT_EQ(Log().last(), QStringLiteral("Saved."));
  const Bytes saved = ReadFile(target);
  EXPECT_EQ(Bytes(saved.end() - 4 - static_cast<std::ptrdiff_t>(chunks[1].size()), saved.end() - 4),
            chunks[1]);
}

}  // namespace
}  // namespace guitest
