// Unsaved work: the "*" in the title, the question before changes are lost
// (closing, opening another archive), and undo and redo of imports.
#include <filesystem>
#include <functional>

#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;
using toolkit::DialogButton;

// Each test starts with a two-chunk archive open: row 1 holds the resource chunk and row 2 the
// plain chunk "WXYZ". A replacement payload file and a replacement chunk file are already on disk.
class UnsavedTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The window is activated first because the Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z shortcuts the
    // tests press act only on the active window.
    Activate();
    // The original chunks are kept as a member so tests can compare saved bytes against them and
    // rebuild the archive they expect.
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20)};
    archive = Write("level1.asr", Archive(chunks));
    // Open uses up one scripted open-dialog answer, so dialogs.Asked() already holds one request
    // when a test body starts.
    Open(archive);
    payload = Write("new.dds", Payload("DDS ", 5));
    chunkFile = Write("new.bin", PlainChunk("NEWC", 16));
  }
  // Replaces the payload of chunk 1. The file answer is queued before the click because
  // ScriptedDialogs hands out answers strictly in the order they were queued.
  void LoadPayload() {
    SelectRow(1);
    dialogs.AcceptFile("LoadDataDialog", payload);
    Click("LoadDataButton");
  }
  // Replaces chunk 2 from a file. Afterwards Row(2)[1] reads "NEWC" and the table still has two
  // chunks.
  void LoadChunk() {
    SelectRow(2);
    dialogs.AcceptFile("BlockFromFileDialog", chunkFile);
    Click("BlockFromFile");
  }
  // Only queues answers and clicks nothing, so the caller chooses what starts the save:
  // SaveButton, or Save in the close question. The confirmation box comes before the save dialog,
  // and Answer checks each request's kind against the front step, so swapping these two lines
  // would fail.
  void SaveTo(const std::string& path) {
    dialogs.AnswerBox(true);
    dialogs.AcceptFile("SaveFileDialog", path);
  }
  // A leading "*" in the caption marks unsaved changes; without it the caption is the shown name
  // of the opened archive.
  std::string Title() const { return form->Caption(); }
  // Collects the address of each chunk's bytes rather than their contents, so a test can tell
  // whether undo brought back the very buffers or only equal copies.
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

// The mark appears with the first import and does not stack: a second import still leaves exactly
// one "*".
TEST_F(UnsavedTest, TitleIsMarkedFromTheFirstImportUntilASave) {
  EXPECT_EQ(Title(), Shown(archive));
  LoadPayload();
  EXPECT_EQ(Title(), "*" + Shown(archive));
  LoadChunk();
  EXPECT_EQ(Title(), "*" + Shown(archive));
  // Saved under another name: the changes are safe, the title still names the opened file.
  SaveTo(dir / "copy.asr");
  Click("SaveButton");
  EXPECT_EQ(Log().back(), "Saved.");
  // The caption still names the opened archive even though the data went to copy.asr.
  EXPECT_EQ(Title(), Shown(archive));
}

TEST_F(UnsavedTest, ACancelledOrFailedSaveKeepsTheMark) {
  LoadPayload();
  // Refusing at the confirmation box means the save dialog is never asked, so no file answer is
  // queued. A leftover answer would fail TearDown.
  dialogs.AnswerBox(false);
  Click("SaveButton");
  EXPECT_EQ(Title(), "*" + Shown(archive));
  SaveTo(dir / "missing/copy.asr");  // no such folder
  Click("SaveButton");
  // A failed save must not report "Saved." and must not clear the mark.
  EXPECT_NE(Log().back(), "Saved.");
  EXPECT_EQ(Title(), "*" + Shown(archive));
}

TEST_F(UnsavedTest, NothingIsAskedWithoutChanges) {
  // With nothing unsaved, the close goes ahead without any question.
  EXPECT_TRUE(ui::CloseByUser(*form));
  EXPECT_EQ(dialogs.Asked().size(), 1U);  // the open dialog only
}

// Closing the window with changes, for each answer to the question.
struct CloseCase {
  // The case name, which is also the generated test name.
  const char* name;
  // Queues, before the close, every answer that this choice leads the window to ask. The third
  // argument is the path a save should go to.
  std::function<void(UnsavedTest&, ScriptedDialogs&, const std::string& target)> answer;
  // Expected return value of CloseByUser, that is, whether the window actually closed.
  bool closes;
  // Whether the target file is expected to exist after the close.
  bool saved;
};

// Makes gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseTest : public UnsavedTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, AsksToSaveChangesFirst) {
  const CloseCase& c = GetParam();
  LoadChunk();
  // The log is captured after the import, so the Cancel case can check that the close attempt
  // added no line at all.
  const Lines before = Log();
  const std::string target = dir / "saved.asr";
  c.answer(*this, dialogs, target);
  EXPECT_EQ(ui::CloseByUser(*form), c.closes);
  bool asked = false;
  // Every request is scanned, because in the Save cases the question is followed by a box and a
  // file dialog.
  for (const toolkit::DialogRequest& r : dialogs.Asked()) {
    if (r.kind == toolkit::DialogKind::kSaveDiscardCancel) {
      asked = true;
      EXPECT_EQ(r.text, "Save changes to " + Shown(archive) + "?");
    }
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(std::filesystem::exists(target), c.saved);
  // Whenever the close is refused, the window, the mark and the imported chunk all stay as they
  // were.
  if (!c.closes) {
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Title(), "*" + Shown(archive));
    EXPECT_EQ(Row(2)[1], "NEWC");
    EXPECT_EQ(form->State.ChunkCount, 2) << "the table is kept";
  }
  // Only Cancel has to leave the log untouched; a refused or failed save in the other open-window
  // cases may log.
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
                                  // Choosing Save leads to the same two-step save as SaveButton:
                                  // the confirmation box first, then the save dialog.
                                  d.AnswerBox(true);
                                  d.AcceptFile("SaveFileDialog", target);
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
                                  // Cancelling the file dialog abandons the save, so the window is
                                  // expected to stay open.
                                  d.CancelFile("SaveFileDialog");
                                },
                                false, false},
                      CloseCase{"SaveThatFails",
                                [](UnsavedTest&, ScriptedDialogs& d, const std::string& target) {
                                  // target is saved.asr, which does not exist yet, so writing into
                                  // target + "/such.asr" has no folder to go into and the save
                                  // fails.
                                  d.AnswerQuestion(DialogButton::kSave);
                                  d.AnswerBox(true);
                                  // Inside a folder that does not exist.
                                  d.AcceptFile("SaveFileDialog", target + "/such.asr");
                                },
                                false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsavedTest, SaveFromTheQuestionWritesTheChangesBeforeClosing) {
  LoadChunk();
  const std::string target = dir / "saved.asr";
  dialogs.AnswerQuestion(DialogButton::kSave);
  SaveTo(target);
  EXPECT_TRUE(ui::CloseByUser(*form));
  // The file written during the close holds the opened chunk 0 followed by the imported chunk, not
  // the original chunk 2.
  EXPECT_EQ(ReadFile(target), Archive({chunks[0], PlainChunk("NEWC", 16)}));
  // The last two log lines come from the save made inside the close.
  EXPECT_EQ(Slice(Log(), Log().size() - 2), (Lines{"Saving the file...", "Saved."}));
}

TEST_F(UnsavedTest, OpeningAnotherArchiveAsksFirstAndCancelKeepsEverything) {
  LoadChunk();
  const Lines before = Log();
  // No open-dialog answer is queued here. If Cancel still led to the open dialog, that dialog
  // would be unscripted and the test would fail.
  dialogs.AnswerQuestion(DialogButton::kCancel);
  Click("OpenButton");
  EXPECT_EQ(Log(), before) << "not even \"Opening file...\"";
  EXPECT_EQ(Title(), "*" + Shown(archive));

  const std::string other = Write("other.asr", Archive({PlainChunk("ONLY", 8)}));
  // The question comes before the open dialog, so its answer is queued first. Open then queues the
  // file answer.
  dialogs.AnswerQuestion(DialogButton::kDiscard);
  Open(other);
  EXPECT_EQ(Title(), Shown(other));
  EXPECT_EQ(form->State.ChunkCount, 1);
  // The history went with the table it belonged to.
  const int lines = LogCount();
  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(LogCount(), lines);
  EXPECT_TRUE(ui::CloseByUser(*form)) << "nothing unsaved is left to ask about";
}

TEST_F(UnsavedTest, AFailedReopenDiscardsNothing) {
  LoadChunk();
  dialogs.AnswerQuestion(DialogButton::kDiscard);
  // This file's contents are expected to make the open fail. Even though Discard was chosen, the
  // title and table of level1.asr stay.
  Open(Write("packed.asr", asrkit::testing::ToBytes("AsuraCmpZZZZZZZZ")));
  EXPECT_EQ(Title(), "*" + Shown(archive));
  EXPECT_EQ(Row(2)[1], "NEWC");
  // The import is still there to undo and redo, and still unsaved.
  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(Log().back(), "Undone: chunk 2 loaded from " + Shown(chunkFile));
  EXPECT_EQ(Row(2)[1], "WXYZ");
  // Undoing the only import returns the table to its opened state, so the mark disappears.
  EXPECT_EQ(Title(), Shown(archive));
  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(Row(2)[1], "NEWC");
  dialogs.AnswerQuestion(DialogButton::kCancel);
  // After the redo the import counts as unsaved again, so the close asks, and the Cancel answer
  // keeps the window open.
  EXPECT_FALSE(ui::CloseByUser(*form)) << "closing asks about it";
}

// ---- undo and redo ---------------------------------------------------------------

TEST_F(UnsavedTest, UndoAndRedoStepThroughTheImportsWithOneLineEach) {
  // The block addresses and row texts are recorded right after the open, to compare against after
  // undoing.
  const std::vector<const std::uint8_t*> opened = Blocks();
  const Lines openedRows{Joined(Row(1)), Joined(Row(2))};
  LoadPayload();
  LoadChunk();
  const std::vector<const std::uint8_t*> imported = Blocks();
  const Lines importedRows{Joined(Row(1)), Joined(Row(2))};
  // Log count after both imports. Each undo or redo that does something adds exactly one line from
  // here on.
  const int start = LogCount();

  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(LogFrom(start), (Lines{"Undone: chunk 2 loaded from " + Shown(chunkFile)}));
  EXPECT_EQ(Joined(Row(2)), openedRows[1]);
  // Undoing the chunk import selects the row it touched.
  EXPECT_EQ(form->Tabela->Row(), 2);
  EXPECT_EQ(Title(), "*" + Shown(archive));
  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(Log().back(), "Undone: payload of chunk 1 loaded from " + Shown(payload));
  EXPECT_EQ(Joined(Row(1)), openedRows[0]);
  EXPECT_EQ(Title(), Shown(archive)) << "back as opened: nothing unsaved";
  // The very blocks the open made are back, not copies of them.
  EXPECT_EQ(Blocks(), opened);
  // The size of chunk 1 reverts along with its payload.
  EXPECT_EQ(form->State.ChunkSizes[0], static_cast<std::int32_t>(chunks[0].size()));
  Key('Z', toolkit::ssCtrl);  // nothing more to undo
  // Two undos added two lines; the third found nothing to undo and logged nothing.
  EXPECT_EQ(LogCount(), start + 2);

  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(Log().back(), "Redone: payload of chunk 1 loaded from " + Shown(payload));
  // Ctrl+Shift+Z redoes just as Ctrl+Y does.
  Key('Z', toolkit::ssCtrl | toolkit::ssShift);
  EXPECT_EQ(Log().back(), "Redone: chunk 2 loaded from " + Shown(chunkFile));
  // Redo restores the same buffers the imports created, not new copies.
  EXPECT_EQ(Blocks(), imported);
  EXPECT_EQ((Lines{Joined(Row(1)), Joined(Row(2))}), importedRows);
  EXPECT_EQ(Title(), "*" + Shown(archive));
  Key('Y', toolkit::ssCtrl);  // nothing more to redo
  // Two redos added two more lines, giving start + 4; the extra Ctrl+Y adds nothing.
  EXPECT_EQ(LogCount(), start + 4);
}

TEST_F(UnsavedTest, UndoingPastASaveMarksTheTitleAndANewImportDropsTheRedo) {
  LoadPayload();
  SaveTo(dir / "copy.asr");
  Click("SaveButton");
  EXPECT_EQ(Title(), Shown(archive));
  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(Title(), "*" + Shown(archive)) << "the saved file holds the import";
  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(Title(), Shown(archive));
  // The undo before LoadChunk takes the payload import off, so LoadChunk starts from a state that
  // copy.asr does not match.
  Key('Z', toolkit::ssCtrl);
  LoadChunk();
  const int lines = LogCount();
  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(LogCount(), lines) << "the undone import cannot come back after a new one";
  Key('Z', toolkit::ssCtrl);
  // This undo leaves neither import applied. copy.asr holds the payload import, and the new import
  // dropped the redo that could restore it.
  EXPECT_EQ(Title(), "*" + Shown(archive)) << "the saved state cannot be reached any more";
}

TEST_F(UnsavedTest, SaveAfterUndoWritesTheTableAsItIsNow) {
  LoadPayload();
  LoadChunk();
  // Only the chunk import is undone; the payload import stays.
  Key('Z', toolkit::ssCtrl);
  const std::string target = dir / "undone.asr";
  SaveTo(target);
  Click("SaveButton");
  ASSERT_EQ(Log().back(), "Saved.");
  const Bytes saved = ReadFile(target);
  // Compares the chunks[1].size() bytes that end 4 bytes before the end of the file. With a file
  // of N bytes and a chunk of S bytes, that is the range [N-4-S, N-4), which must equal the
  // original chunk 2.
  EXPECT_EQ(Bytes(saved.end() - 4 - static_cast<std::ptrdiff_t>(chunks[1].size()), saved.end() - 4),
            chunks[1]);
}

}  // namespace
}  // namespace guitest
