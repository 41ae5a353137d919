// The window on the desktop: an archive opened by name as the command line
// does, files dropped on the window and on rows, rows dragged out as files.
#include <filesystem>
#include <functional>

#include "open_archive.h"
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

// What Open logs for `path` once the dialog has given it.
Lines OpenLines(const std::string& path) {
  struct Recorder : asrkit::OpenListener {
    void Log(std::string_view line) override { lines.push_back(Shown(line)); }
    Lines lines{"Opening file..."};
  } recorder;
  asrkit::ArchiveState state;
  (void)asrkit::OpenArchive(state, path, recorder);
  return recorder.lines;
}

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20)};
    archive = Write("level1.asr", Archive(chunks));
  }

  // Where row `row`'s name cell is, in the window's client area.
  TPoint OnRow(int row) const {
    const TPoint cell = form->Tabela->CellRect(3, row).CenterPoint();
    return {cell.X + form->Tabela->Left(), cell.Y + form->Tabela->Top()};
  }
  // The middle of a control, in the window's client area.
  static TPoint On(const TControl& control) { return control.BoundsRect().CenterPoint(); }
  // Drags `files` from another program over the window and drops them at
  // `at`; true when the window took them.
  bool Drop(const std::vector<std::string>& files, TPoint at) {
    return ui::DropFiles(*form, files, at);
  }
  bool Drop(const std::string& path, TPoint at) { return Drop(std::vector{path}, at); }

  std::vector<Bytes> chunks;
  std::string archive;
};

TEST_F(DesktopTest, OpenFileOpensAsTheOpenDialogWould) {
  form->OpenFile(archive);
  EXPECT_EQ(Log(), OpenLines(archive));
  EXPECT_EQ(form->Caption(), Shown(archive));
  EXPECT_EQ(form->Tabela->RowCount(), 3);
  EXPECT_EQ(form->OpenFileDialog->FileName, archive) << "Save As offers it";
  EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(DesktopTest, AFileThatDoesNotOpenLogsWhatOpenLogsAndTheWindowStays) {
  const std::string missing = dir / "missing.asr";
  form->OpenFile(missing);
  EXPECT_EQ(Log(), OpenLines(missing));
  EXPECT_GE(Log().size(), 2U);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->SaveButton->Enabled());
}

// ---- drops -------------------------------------------------------------------

TEST_F(DesktopTest, AnArchiveDroppedOnTheWindowIsOpened) {
  // Dropped on the grid while it lists no chunk, it is opened too.
  const std::string other = Write("other.asr", Archive({PlainChunk("ONLY", 8)}));
  ASSERT_EQ(form->State.ChunkCount, 0);
  EXPECT_TRUE(Drop(other, OnRow(1)));
  EXPECT_EQ(Log(), OpenLines(other));
  EXPECT_EQ(form->Caption(), Shown(other));
  const int before = LogCount();
  EXPECT_TRUE(Drop(archive, On(*form->GroupAsr)));
  EXPECT_EQ(LogFrom(before), OpenLines(archive));
  EXPECT_EQ(form->Caption(), Shown(archive));
}

TEST_F(DesktopTest, DroppingAnArchiveOverUnsavedChangesAsksFirst) {
  form->OpenFile(archive);
  ASSERT_TRUE(Drop(Write("new.bin", PlainChunk("NEWC", 12)), OnRow(2)));
  const Lines before = Log();
  dialogs.AnswerQuestion(toolkit::DialogButton::kCancel);
  EXPECT_TRUE(Drop(Write("other.asr", Archive({PlainChunk("ONLY", 8)})), On(*form->GroupBlock)));
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(form->Caption(), "*" + Shown(archive));
}

TEST_F(DesktopTest, AFileDroppedOnARowReplacesItAsTheImportCommandsDo) {
  form->OpenFile(archive);
  const int start = LogCount();
  // A resource chunk takes the file as its payload, as Load from File does.
  const std::string payload = Write("new.wav", Payload("RIFF", 12));
  ASSERT_TRUE(Drop(payload, OnRow(1)));
  EXPECT_EQ(LogFrom(start),
            (Lines{"Loading material...     ", "File loaded: 1: " + Shown(payload)}));
  EXPECT_EQ(Row(1)[2], "WAV File");
  EXPECT_EQ(form->Tabela->Row(), 1);
  // Any other chunk is replaced by the file, as Import Chunk does.
  const std::string chunk = Write("new.bin", PlainChunk("NEWC", 12));
  ASSERT_TRUE(Drop(chunk, OnRow(2)));
  EXPECT_EQ(Slice(LogFrom(start), 2),
            (Lines{"Loading RSCF chunk...", "Chunk loaded: 2   chunks " + Shown(chunk)}));
  EXPECT_EQ(Row(2)[1], "NEWC");
  EXPECT_EQ(form->Tabela->Row(), 2);
  EXPECT_EQ(form->Caption(), "*" + Shown(archive));
  EXPECT_TRUE(dialogs.Asked().empty()) << "a drop names its file: no dialog";
}

struct RefusedDrop {
  const char* name;
  std::function<std::vector<std::string>(const std::string& file)> files;
};

void PrintTo(const RefusedDrop& c, std::ostream* out) { *out << c.name; }

class RefusedDropTest : public DesktopTest, public ::testing::WithParamInterface<RefusedDrop> {};

TEST_P(RefusedDropTest, IsNotTaken) {
  form->OpenFile(archive);
  const Lines before = Log();
  const std::string file = Write("new.bin", PlainChunk("NEWC", 12));
  EXPECT_FALSE(Drop(GetParam().files(file), OnRow(2)));
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(Row(2)[1], "WXYZ");
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDropTest,
                         ::testing::Values(RefusedDrop{"TwoFiles",
                                                       [](const std::string& f) {
                                                         return std::vector<std::string>{f, f};
                                                       }},
                                           RefusedDrop{"NoFile",
                                                       [](const std::string&) {
                                                         return std::vector<std::string>{};
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- rows dragged out ----------------------------------------------------------

class DragOutTest : public DesktopTest {
 protected:
  std::string Dragged() const {
    for (auto it = dialogs.Asked().rbegin(); it != dialogs.Asked().rend(); ++it) {
      if (it->kind == toolkit::DialogKind::kFileDrag) return it->fileName;
    }
    return {};
  }
};

TEST_F(DragOutTest, AResourceRowCarriesItsPayloadFileAndAnyOtherRowItsChunkFile) {
  form->OpenFile(archive);
  const Lines before = Log();
  dialogs.AnswerDrag(true);
  ui::DragRow(*form->Tabela, 1);
  const std::string payload = Dragged();
  ASSERT_FALSE(payload.empty());
  EXPECT_EQ(std::filesystem::path(payload).filename(), "rock.dds");
  EXPECT_EQ(ReadFile(payload), Payload("DDS ", 32));

  dialogs.AnswerDrag(false);
  ui::DragRow(*form->Tabela, 2);
  const std::string chunk = Dragged();
  EXPECT_EQ(std::filesystem::path(chunk).filename(), "BLOCK.2.bin");
  EXPECT_EQ(ReadFile(chunk), chunks[1]);

  // Written out of the way: nothing beside the archive, nothing in the log.
  EXPECT_FALSE(std::filesystem::exists(dir / "level1"));
  EXPECT_FALSE(std::filesystem::path(chunk).string().starts_with(dir.path().string()));
  EXPECT_EQ(Log(), before);
  EXPECT_FALSE(std::filesystem::exists(payload)) << "an earlier drag's file goes with the next";
  // And all of them when the window goes.
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(chunk));
}

TEST_F(DragOutTest, ARowDroppedBackOnItsOwnWindowIsNotTaken) {
  form->OpenFile(archive);
  const Lines before = Log();
  // The drag's file dropped on the window while the drag runs, as a row
  // dragged a little too far is.
  struct DropBack : toolkit::DialogResponder {
    DropBack(TForm& onto, TPoint where) : form(onto), at(where) {}
    toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
      if (request.kind == toolkit::DialogKind::kFileDrag) {
        taken = ui::DropFiles(form, {request.fileName}, at);
        dropped = true;
      }
      return {};
    }
    TForm& form;
    TPoint at;
    bool dropped = false;
    bool taken = true;
  } dropBack(*form, OnRow(2));
  toolkit::DialogResponder* const scripted = toolkit::SetDialogResponder(&dropBack);
  ui::DragRow(*form->Tabela, 1);
  toolkit::SetDialogResponder(scripted);
  ASSERT_TRUE(dropBack.dropped);
  EXPECT_FALSE(dropBack.taken);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(Row(2)[1], "WXYZ");
}

TEST_F(DragOutTest, ARowOutsideTheTableStartsNoDrag) {
  ui::DragRow(*form->Tabela, 1);  // before any open: the grid's one row is empty
  EXPECT_TRUE(Dragged().empty());
}

}  // namespace
}  // namespace guitest
