// The row menu as Qt shows it, with no one answering for the user: a real
// QMenu with the entries, their shortcuts and states, an entry chosen with
// the mouse or the keyboard, and opened by the menu key.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include "toolkit/Testing.h"
#include "toolkit/qt/QtWidget.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

// Each test starts from an active window with a three-chunk archive open: row 1 is the texture
// resource, row 2 the WXYZ chunk and row 3 the QRST chunk.
class QtRowMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    Open(Write("level1.asr", Archive({ResourceChunk("tex\\rock.tga", Payload("DDS ", 32)),
                                      PlainChunk("WXYZ", 20), PlainChunk("QRST", 12)})));
  }
  // `show` with the real menu: no responder answers for it.
  template <typename Show>
  QMenu* Real(Show show) {
    // Clearing the responder leaves the backend to show the QMenu itself. The fixture's scripted
    // dialogs go back in right after, so any later dialog in the test is still answered by script.
    toolkit::SetDialogResponder(nullptr);
    show();
    toolkit::SetDialogResponder(&dialogs);
    return Menu();
  }
  // The menu is looked up by object name among the form widget's children. This gives nullptr once
  // the menu has been deleted, which the menu-key test relies on.
  QMenu* Menu() const {
    return toolkit::qt::WidgetOf(*form)->findChild<QMenu*>(QStringLiteral("RowMenu"));
  }
  // A separator comes out as an empty caption, and an entry's shortcut follows a tab in its text.
  static QStringList Captions(QMenu* menu) {
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text();
    return captions;
  }
};

TEST_F(QtRowMenuTest, ShowsTheEntriesWithTheirShortcutsAndStates) {
  QMenu* menu = Real([this] { ui::RightClickRow(*form->Tabela, 3); });
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(Captions(menu), (QStringList{"Preview\tEnter", "Export Chunk\tCtrl+E", "Import Chunk",
                                         "Save to File", "Load from File", "Replace from Image...",
                                         "Replace from Sound...", "", "Copy Name", "Copy Offset",
                                         "", "Unpack to Folder...", "Pack from Folder..."}));
  // Index 7 is the first of the two separators, between the Replace entries and Copy Name.
  EXPECT_TRUE(menu->actions()[7]->isSeparator());
  std::vector<bool> enabled;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) enabled.push_back(action->isEnabled());
  }
  // Separators are skipped, so the eleven flags line up with the entries in caption order. On the
  // plain QRST row, Save to File through Copy Name are off.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false, false, false, true,
                                        true, true}));
  menu->close();
}

TEST_F(QtRowMenuTest, AnEntryClickedRunsOnceTheMenuHasClosed) {
  QMenu* menu = Real([this] { ui::RightClickRow(*form->Tabela, 2); });
  ASSERT_NE(menu, nullptr);
  const int before = LogCount();
  // Index 1 is Export Chunk, second in the caption list.
  QAction* exportChunk = menu->actions()[1];
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exportChunk).center());
  EXPECT_EQ(LogCount(), before) << "not while the menu is closing";
  // Only when the queued events run does the export happen, logging one line whose path ends in
  // the row's block file.
  QCoreApplication::processEvents();
  ASSERT_EQ(LogCount(), before + 1);
  EXPECT_TRUE(Log().back().ends_with("/level1/BLOCK.2.bin"));
}

TEST_F(QtRowMenuTest, TheMenuKeyShowsItAndTheKeyboardChoosesAnEntry) {
  SelectRow(2);
  // Row 2 was selected first, so the menu key opens the menu for that row and the selection stays
  // there.
  QMenu* menu = Real([this] { Key(toolkit::Key::kMenu); });
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(form->Tabela->Row(), 2);
  // Down to the second entry, then Return.
  const int before = LogCount();
  // The first Down highlights Preview and the second Export Chunk, which Return then chooses.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(LogCount(), before + 1);
  EXPECT_TRUE(Log().back().ends_with("/level1/BLOCK.2.bin"));
  // Shift+F10 is the menu key of keyboards without one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Menu(), nullptr) << "the menu goes once closed";
  QMenu* again = Real([this] {
    // Shift+F10 is sent straight to the grid's Qt widget, not through the toolkit's Key.
    QTest::keyClick(toolkit::qt::WidgetOf(*form->Tabela), Qt::Key_F10, Qt::ShiftModifier);
  });
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  again->close();
}

}  // namespace
}  // namespace guitest
