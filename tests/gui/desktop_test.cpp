// The window on the desktop: an archive opened by name as the command line
// does, files dropped on the window and on rows, rows dragged out as files.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "open_archive.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ReadFile;
using asrkit::testing::ResourceChunk;

// What Open logs for `path` once the dialog has given it.
QStringList OpenLines(const std::string& path) {
  struct Recorder : asrkit::OpenListener {
    void Log(std::string_view line) override { lines << Q(std::string(line)); }
    QStringList lines;
  } recorder;
  asrkit::ArchiveState state;
  (void)asrkit::OpenArchive(state, path, recorder);
  return QStringList{"Opening file..."} + recorder.lines;
}

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20)};
    archive = Write("level1.asr", Archive(chunks));
  }

  // Where row `row`'s name cell is, in the window's coordinates.
  QPoint OnRow(int row) const {
    return form->Tabela->mapTo(form.get(), form->Tabela->CellRect(3, row).center());
  }
  // Drags `urls` from another program over the window and drops them at
  // `at`, as the window system delivers it; true when the window took it.
  bool Drop(const QList<QUrl>& urls, QPoint at) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QCoreApplication::processEvents();  // the drop is handled once it has finished
    return drop.isAccepted();
  }
  bool Drop(const std::string& path, QPoint at) { return Drop({QUrl::fromLocalFile(Q(path))}, at); }

  std::vector<Bytes> chunks;
  std::string archive;
};

TEST_F(DesktopTest, OpenFileOpensAsTheOpenDialogWould) {
  form->OpenFile(Q(archive));
  EXPECT_EQ(Log(), OpenLines(archive));
  EXPECT_EQ(form->Caption(), Q(archive));
  EXPECT_EQ(form->Tabela->RowCount(), 3);
  EXPECT_EQ(form->OpenFileDialog->FileName, Q(archive)) << "Save As offers it";
  EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(DesktopTest, AFileThatDoesNotOpenLogsWhatOpenLogsAndTheWindowStays) {
  const std::string missing = dir / "missing.asr";
  form->OpenFile(Q(missing));
  EXPECT_EQ(Log(), OpenLines(missing));
  EXPECT_GE(Log().size(), 2);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->SaveButton->isEnabled());
}

// ---- drops -------------------------------------------------------------------

TEST_F(DesktopTest, AnArchiveDroppedOnTheWindowIsOpened) {
  EXPECT_TRUE(Drop(archive, form->GroupAsr->geometry().center()));
  EXPECT_EQ(Log(), OpenLines(archive));
  EXPECT_EQ(form->Caption(), Q(archive));
  // Dropped on the grid while it lists no chunk, it is opened too.
  const std::string other = Write("other.asr", Archive({PlainChunk("ONLY", 8)}));
  form->OpenFile(Q(Write("packed.asr", asrkit::testing::ToBytes("AsuraCmpZZZZZZZZ"))));
  ASSERT_EQ(form->State.ChunkCount, 0);
  const int before = LogCount();
  EXPECT_TRUE(Drop(other, OnRow(1)));
  EXPECT_EQ(LogFrom(before), OpenLines(other));
}

TEST_F(DesktopTest, DroppingAnArchiveOverUnsavedChangesAsksFirst) {
  form->OpenFile(Q(archive));
  ASSERT_TRUE(Drop(Write("new.bin", PlainChunk("NEWC", 12)), OnRow(2)));
  const QStringList before = Log();
  dialogs.AnswerQuestion(toolkit::DialogButton::kCancel);
  EXPECT_TRUE(Drop(Write("other.asr", Archive({PlainChunk("ONLY", 8)})),
                   form->GroupBlock->geometry().center()));
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(form->Caption(), "*" + Q(archive));
}

TEST_F(DesktopTest, AFileDroppedOnARowReplacesItAsTheImportCommandsDo) {
  form->OpenFile(Q(archive));
  const int start = LogCount();
  // A resource chunk takes the file as its payload, as Load from File does.
  const std::string payload = Write("new.wav", Payload("RIFF", 12));
  ASSERT_TRUE(Drop(payload, OnRow(1)));
  EXPECT_EQ(LogFrom(start),
            (QStringList{"Loading material...     ", "File loaded: 1: " + Q(payload)}));
  EXPECT_EQ(Row(1)[2], QStringLiteral("WAV File"));
  EXPECT_EQ(form->Tabela->Row(), 1);
  // Any other chunk is replaced by the file, as Import Chunk does.
  const std::string chunk = Write("new.bin", PlainChunk("NEWC", 12));
  ASSERT_TRUE(Drop(chunk, OnRow(2)));
  EXPECT_EQ(LogFrom(start).mid(2),
            (QStringList{"Loading RSCF chunk...", "Chunk loaded: 2   chunks " + Q(chunk)}));
  EXPECT_EQ(Row(2)[1], QStringLiteral("NEWC"));
  EXPECT_EQ(form->Tabela->Row(), 2);
  EXPECT_EQ(form->Caption(), "*" + Q(archive));
  EXPECT_TRUE(dialogs.Asked().empty()) << "a drop names its file: no dialog";
}

struct RefusedDrop {
  const char* name;
  std::function<QList<QUrl>(const std::string& file)> urls;
};

void PrintTo(const RefusedDrop& c, std::ostream* out) { *out << c.name; }

class RefusedDropTest : public DesktopTest, public ::testing::WithParamInterface<RefusedDrop> {};

TEST_P(RefusedDropTest, IsNotTaken) {
  form->OpenFile(Q(archive));
  const QStringList before = Log();
  const std::string file = Write("new.bin", PlainChunk("NEWC", 12));
  EXPECT_FALSE(Drop(GetParam().urls(file), OnRow(2)));
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(Row(2)[1], QStringLiteral("WXYZ"));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RefusedDropTest,
    ::testing::Values(
        RefusedDrop{"TwoFiles",
                    [](const std::string& f) {
                      return QList<QUrl>{QUrl::fromLocalFile(Q(f)), QUrl::fromLocalFile(Q(f))};
                    }},
        RefusedDrop{"ARemoteUrl",
                    [](const std::string&) {
                      return QList<QUrl>{QUrl(QStringLiteral("https://x/a.bin"))};
                    }},
        RefusedDrop{"NoUrl", [](const std::string&) { return QList<QUrl>{}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rows dragged out ----------------------------------------------------------

class DragOutTest : public DesktopTest {
 protected:
  // Presses on row `row` and moves the mouse away with the button held.
  void DragRow(int row) {
    QWidget* view = form->Tabela->viewport();
    const QPoint from = form->Tabela->visualRect(form->Tabela->model()->index(row - 1, 3)).center();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      QTest::mouseMove(view, from + QPoint(step * QApplication::startDragDistance(), 0));
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(60, 0));
  }
  std::string Dragged() const {
    for (auto it = dialogs.Asked().rbegin(); it != dialogs.Asked().rend(); ++it) {
      if (it->kind == toolkit::DialogKind::kFileDrag) return it->fileName.toStdString();
    }
    return {};
  }
};

TEST_F(DragOutTest, AResourceRowCarriesItsPayloadFileAndAnyOtherRowItsChunkFile) {
  form->OpenFile(Q(archive));
  const QStringList before = Log();
  dialogs.AnswerDrag(true);
  DragRow(1);
  const std::string payload = Dragged();
  ASSERT_FALSE(payload.empty());
  EXPECT_EQ(std::filesystem::path(payload).filename(), "rock.dds");
  EXPECT_EQ(ReadFile(payload), Payload("DDS ", 32));

  dialogs.AnswerDrag(false);
  DragRow(2);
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

TEST_F(DragOutTest, ARowOutsideTheTableStartsNoDrag) {
  DragRow(1);  // before any open: the grid's one row is empty
  EXPECT_TRUE(Dragged().empty());
}

}  // namespace
}  // namespace guitest
