// The row menu: its entries and when each can be chosen, what each does
// when chosen with the mouse, and opened from the keyboard.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "preview/PreviewWindow.h"
#include "toolkit/Clipboard.h"
#include "window_fixture.h"

namespace guitest {
namespace {

using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

const QStringList kEntries{"Preview",      "Export Chunk",   "Import Chunk",
                           "Save to File", "Load from File", "",
                           "Copy Name",    "Copy Offset"};

class RowMenuTest : public WindowTest {
 public:
  TForm1& Form() const { return *form; }
  const std::vector<Bytes>& Chunks() const { return chunks; }

 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    chunks = {ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)), PlainChunk("WXYZ", 20),
              PlainChunk("QRST", 12)};
  }
  void OpenArchive() { Open(Write("level1.asr", Archive(chunks))); }

  // Right-clicks row `row` as the window system does: a press, then the
  // context menu event.
  QMenu* RightClick(int row) {
    TStringGrid* grid = form->Tabela;
    const QPoint at = grid->visualRect(grid->model()->index(row - 1, 3)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    return Menu();
  }
  QMenu* Menu() const { return form->Tabela->findChild<QMenu*>(QStringLiteral("RowMenu")); }
  // Entry captions (without the shortcut shown beside them) and their states.
  QStringList Captions(QMenu* menu) const {
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text().section('\t', 0, 0);
    return captions;
  }
  std::vector<bool> Enabled(QMenu* menu) const {
    std::vector<bool> enabled;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) enabled.push_back(action->isEnabled());
    }
    return enabled;
  }
  void Choose(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
      if (action->text().section('\t', 0, 0) == caption) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QCoreApplication::processEvents();  // the entry runs once the menu has closed
        return;
      }
    }
    ADD_FAILURE() << "no entry " << caption.toStdString();
  }

  std::vector<Bytes> chunks;
};

TEST_F(RowMenuTest, OffersEachEntryWhereItsCommandCanAct) {
  QMenu* before = RightClick(1);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(Captions(before), kEntries);
  EXPECT_EQ(Enabled(before), std::vector<bool>(7, false)) << "no archive is open";
  before->close();
  QCoreApplication::processEvents();

  OpenArchive();
  QMenu* resource = RightClick(1);
  EXPECT_EQ(Enabled(resource), std::vector<bool>(7, true));
  resource->close();
  QCoreApplication::processEvents();
  QMenu* plain = RightClick(3);
  EXPECT_EQ(form->Tabela->Row(), 3) << "the row clicked is the row the entries act on";
  EXPECT_EQ(Enabled(plain), (std::vector<bool>{true, true, true, false, false, false, true}));
  EXPECT_TRUE(plain->actions()[1]->text().endsWith(QStringLiteral("\tCtrl+E")));
}

struct MenuEntry {
  const char* name;
  const char* caption;
  int row;
  std::function<void(ScriptedDialogs&)> script;
  std::function<void(RowMenuTest&, const QStringList& newLines)> check;
};

void PrintTo(const MenuEntry& c, std::ostream* out) { *out << c.name; }

class MenuEntryTest : public RowMenuTest, public ::testing::WithParamInterface<MenuEntry> {};

TEST_P(MenuEntryTest, DoesWhatItsButtonDoes) {
  const MenuEntry& c = GetParam();
  OpenArchive();
  QMenu* menu = RightClick(c.row);
  ASSERT_NE(menu, nullptr);
  const int before = LogCount();
  c.script(dialogs);
  Choose(menu, QLatin1String(c.caption));
  c.check(*this, LogFrom(before));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MenuEntryTest,
    ::testing::Values(
        MenuEntry{"Preview", "Preview", 2, [](ScriptedDialogs&) {},
                  [](RowMenuTest& t, const QStringList& lines) {
                    EXPECT_TRUE(lines.isEmpty());
                    EXPECT_EQ(t.Form().findChildren<gui_preview::PreviewWindow*>().size(), 1);
                  }},
        MenuEntry{"ExportChunk", "Export Chunk", 2, [](ScriptedDialogs&) {},
                  [](RowMenuTest&, const QStringList& lines) {
                    ASSERT_EQ(lines.size(), 1);
                    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/level1/BLOCK.2.bin")));
                  }},
        MenuEntry{"ImportChunk", "Import Chunk", 2,
                  [](ScriptedDialogs& d) { d.CancelFile(QStringLiteral("BlockFromFileDialog")); },
                  [](RowMenuTest&, const QStringList& lines) {
                    EXPECT_EQ(lines, (QStringList{"Loading RSCF chunk...", "Cancelled!"}));
                  }},
        MenuEntry{"SaveToFile", "Save to File", 1, [](ScriptedDialogs&) {},
                  [](RowMenuTest&, const QStringList& lines) {
                    ASSERT_EQ(lines.size(), 1);
                    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/level1/rock.dds")));
                  }},
        MenuEntry{"LoadFromFile", "Load from File", 1,
                  [](ScriptedDialogs& d) { d.CancelFile(QStringLiteral("LoadDataDialog")); },
                  [](RowMenuTest&, const QStringList& lines) {
                    EXPECT_EQ(lines, (QStringList{"Loading material...     ", "Cancelled!"}));
                  }},
        MenuEntry{"CopyName", "Copy Name", 1, [](ScriptedDialogs&) {},
                  [](RowMenuTest&, const QStringList& lines) {
                    EXPECT_TRUE(lines.isEmpty());
                    EXPECT_EQ(toolkit::ClipboardText(), QStringLiteral("tex\\rock.tga"));
                  }},
        MenuEntry{"CopyOffset", "Copy Offset", 3, [](ScriptedDialogs&) {},
                  [](RowMenuTest& t, const QStringList& lines) {
                    EXPECT_TRUE(lines.isEmpty());
                    // After the 8-byte header and the two chunks before it.
                    const std::size_t offset = 8 + t.Chunks()[0].size() + t.Chunks()[1].size();
                    EXPECT_EQ(toolkit::ClipboardText(), QString::number(offset));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowMenuTest, TheMenuKeyOpensItForTheSelectedRow) {
  OpenArchive();
  SelectRow(2);
  QTest::keyClick(form->Tabela, Qt::Key_Menu);
  QMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(form->Tabela->Row(), 2);
  // Chosen with the keyboard: Down to the second entry, then Return.
  const int before = LogCount();
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(LogCount(), before + 1);
  EXPECT_TRUE(Log().last().endsWith(QStringLiteral("/level1/BLOCK.2.bin")));
  // Shift+F10 is the menu key of keyboards without one.
  QTest::keyClick(form->Tabela, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(Menu()->isVisible());
}

}  // namespace
}  // namespace guitest
