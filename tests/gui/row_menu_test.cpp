// The row menu: its entries and when each can be chosen, what each does
// when chosen, and opened from the keyboard. The menu is answered through
// the dialog seam, as every wait on the user is.
#include <functional>

#include "../media/dds_builder.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;

// Captions in menu order, separators included as "-". Enabled() drops separators, so these 13
// captions pair with 11 enabled flags in the tests below.
const Lines kEntries{"Preview",
                     "Export Chunk",
                     "Import Chunk",
                     "Save to File",
                     "Load from File",
                     "Replace from Image...",
                     "Replace from Sound...",
                     "-",
                     "Copy Name",
                     "Copy Offset",
                     "-",
                     "Unpack to Folder...",
                     "Pack from Folder..."};

class RowMenuTest : public WindowTest {
 public:
  // Public so that the check functions of the parameterized cases below, which get the fixture by
  // reference, can read the preview count and the chunks.
  int PreviewCount() const { return Previews(); }
  const std::vector<Bytes>& Chunks() const { return chunks; }

 protected:
  // The archive is only built here, not opened, so a test can look at the menu with no archive
  // open and then call OpenArchive.
  void SetUp() override {
    WindowTest::SetUp();
    Activate();
    // Row r of the table shows chunks[r - 1]. Row 1 is a texture resource, and rows 2 and 3 are
    // plain chunks.
    chunks = {ResourceChunk("tex\\rock.tga", asrkit::testing::SmallDxt5()), PlainChunk("WXYZ", 20),
              PlainChunk("QRST", 12)};
  }
  void OpenArchive() { Open(Write("level1.asr", Archive(chunks))); }

  // Right-clicks row `row` and closes the menu without a choice; the menu shown.
  toolkit::DialogRequest Look(int row) {
    // The answer must be scripted before the click, because the menu is answered through the
    // dialog seam when it is shown. An empty entry closes it without running a command.
    dialogs.ChooseMenuEntry("");
    ui::RightClickRow(*form->Tabela, row);
    // If no menu was shown, an empty request is returned, so the comparisons fail instead of
    // dereferencing null.
    const toolkit::DialogRequest* menu = dialogs.LastMenu();
    return menu != nullptr ? *menu : toolkit::DialogRequest{};
  }
  static Lines Captions(const toolkit::DialogRequest& menu) {
    Lines captions;
    for (const toolkit::MenuEntry& entry : menu.menu) captions.push_back(entry.caption);
    return captions;
  }
  // Skips separator entries, so index i is the i-th command, not the i-th menu line.
  static std::vector<bool> Enabled(const toolkit::DialogRequest& menu) {
    std::vector<bool> enabled;
    for (const toolkit::MenuEntry& entry : menu.menu) {
      if (entry.caption != toolkit::cLineCaption) enabled.push_back(entry.enabled);
    }
    return enabled;
  }

  // The archive's chunks in the order they are written; CopyOffset derives its expected offset
  // from their sizes.
  std::vector<Bytes> chunks;
};

TEST_F(RowMenuTest, OffersEachEntryWhereItsCommandCanAct) {
  const toolkit::DialogRequest before = Look(1);
  EXPECT_EQ(before.name, "RowMenu");
  EXPECT_EQ(Captions(before), kEntries);
  // Only a pack, which needs no archive open.
  EXPECT_EQ(Enabled(before), (std::vector<bool>{false, false, false, false, false, false, false,
                                                false, false, false, true}))
      << "no archive is open";

  OpenArchive();
  // A texture: Replace from Sound is for sounds.
  EXPECT_EQ(Enabled(Look(1)),
            (std::vector<bool>{true, true, true, true, true, true, false, true, true, true, true}));
  // A plain chunk disables Save, Load, both Replace entries and Copy Name, and keeps the
  // chunk-level entries and the folder ones.
  const toolkit::DialogRequest plain = Look(3);
  EXPECT_EQ(form->Tabela->Row(), 3) << "the row clicked is the row the entries act on";
  EXPECT_EQ(Enabled(plain), (std::vector<bool>{true, true, true, false, false, false, false, false,
                                               true, true, true}));
  // These indices count every menu line, but indices 0 and 1 come before any separator, so they
  // match the caption order.
  EXPECT_EQ(plain.menu[1].shortcut, "Ctrl+E");
  EXPECT_EQ(plain.menu[0].shortcut, "Enter");
}

// A case for one entry: the caption to choose, the row to right-click, extra dialog answers, and a
// check on the log lines the command wrote. Unqualified MenuEntry in this file means this struct;
// the toolkit's entries are written toolkit::MenuEntry.
struct MenuEntry {
  const char* name;
  const char* caption;
  int row;
  std::function<void(ScriptedDialogs&)> script;
  std::function<void(RowMenuTest&, const Lines& newLines)> check;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const MenuEntry& c, std::ostream* out) { *out << c.name; }

class MenuEntryTest : public RowMenuTest, public ::testing::WithParamInterface<MenuEntry> {};

TEST_P(MenuEntryTest, DoesWhatItsButtonDoes) {
  const MenuEntry& c = GetParam();
  OpenArchive();
  // Taken after OpenArchive so that LogFrom(before) holds only what the chosen command logged.
  const int before = LogCount();
  dialogs.ChooseMenuEntry(c.caption);
  // Further answers, such as cancelling a file dialog, go in before the click, like the menu
  // answer.
  c.script(dialogs);
  ui::RightClickRow(*form->Tabela, c.row);
  ui::ProcessEvents();
  // The command must act on the row that was clicked, which becomes the selected row.
  EXPECT_EQ(form->Tabela->Row(), c.row);
  c.check(*this, LogFrom(before));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MenuEntryTest,
    ::testing::Values(MenuEntry{"Preview", "Preview", 2, [](ScriptedDialogs&) {},
                                [](RowMenuTest& t, const Lines& lines) {
                                  EXPECT_TRUE(lines.empty());
                                  EXPECT_EQ(t.PreviewCount(), 1);
                                }},
                      MenuEntry{"ExportChunk", "Export Chunk", 2, [](ScriptedDialogs&) {},
                                [](RowMenuTest&, const Lines& lines) {
                                  // Export writes one line ending in its output path: a folder
                                  // named after the archive and a file named by row number, here
                                  // 2.
                                  ASSERT_EQ(lines.size(), 1U);
                                  EXPECT_TRUE(lines[0].ends_with(
                                      asrkit::testing::NativePath("/level1/BLOCK.2.bin")));
                                }},
                      MenuEntry{"ImportChunk", "Import Chunk", 2,
                                [](ScriptedDialogs& d) { d.CancelFile("BlockFromFileDialog"); },
                                [](RowMenuTest&, const Lines& lines) {
                                  // Cancelling the chunk file dialog logs the start line and then
                                  // "Cancelled!", and nothing more.
                                  EXPECT_EQ(lines, (Lines{"Loading RSCF chunk...", "Cancelled!"}));
                                }},
                      MenuEntry{"SaveToFile", "Save to File", 1, [](ScriptedDialogs&) {},
                                [](RowMenuTest&, const Lines& lines) {
                                  // Row 1's resource name is tex\rock.tga, and the file it is
                                  // saved to is rock.dds in the archive's folder.
                                  ASSERT_EQ(lines.size(), 1U);
                                  EXPECT_TRUE(lines[0].ends_with(
                                      asrkit::testing::NativePath("/level1/rock.dds")));
                                }},
                      MenuEntry{
                          "LoadFromFile", "Load from File", 1,
                          [](ScriptedDialogs& d) { d.CancelFile("LoadDataDialog"); },
                          [](RowMenuTest&, const Lines& lines) {
                            // The trailing spaces are part of the expected line.
                            EXPECT_EQ(lines, (Lines{"Loading material...     ", "Cancelled!"}));
                          }},
                      MenuEntry{"CopyName", "Copy Name", 1, [](ScriptedDialogs&) {},
                                [](RowMenuTest&, const Lines& lines) {
                                  EXPECT_TRUE(lines.empty());
                                  // The backslash in the resource name reaches the clipboard
                                  // unchanged.
                                  EXPECT_EQ(toolkit::ClipboardText(), "tex\\rock.tga");
                                }},
                      MenuEntry{"CopyOffset", "Copy Offset", 3, [](ScriptedDialogs&) {},
                                [](RowMenuTest& t, const Lines& lines) {
                                  EXPECT_TRUE(lines.empty());
                                  // After the 8-byte header and the two chunks before it.
                                  const std::size_t offset =
                                      8 + t.Chunks()[0].size() + t.Chunks()[1].size();
                                  // The clipboard holds the offset as decimal text.
                                  EXPECT_EQ(toolkit::ClipboardText(), std::to_string(offset));
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowMenuTest, AnEntryThatCannotActDoesNothingWhenChosen) {
  OpenArchive();
  const int before = LogCount();
  // A known clipboard value shows whether the disabled entry wrote anything.
  toolkit::SetClipboardText("kept");
  dialogs.ChooseMenuEntry("Copy Name");  // row 2 is no resource chunk
  ui::RightClickRow(*form->Tabela, 2);
  ui::ProcessEvents();
  EXPECT_EQ(LogCount(), before);
  EXPECT_EQ(toolkit::ClipboardText(), "kept");
}

TEST_F(RowMenuTest, TheMenuKeyOpensItForTheSelectedRow) {
  OpenArchive();
  SelectRow(2);
  const int before = LogCount();
  dialogs.ChooseMenuEntry("Export Chunk");
  // The menu key opens the menu for the selected row, row 2. The scripted choice runs Export,
  // which logs one line.
  Key(toolkit::Key::kMenu);
  ASSERT_NE(dialogs.LastMenu(), nullptr);
  EXPECT_EQ(form->Tabela->Row(), 2);
  ASSERT_EQ(LogCount(), before + 1);
  EXPECT_TRUE(Log().back().ends_with(asrkit::testing::NativePath("/level1/BLOCK.2.bin")));
  // Shift+F10 is the menu key of keyboards without one.
  const std::size_t asked = dialogs.Asked().size();
  dialogs.ChooseMenuEntry("");
  Key(toolkit::kF10, toolkit::ssShift);
  EXPECT_EQ(dialogs.Asked().size(), asked + 1);
  // LastMenu points into Asked(), so the one new request must be the menu itself.
  EXPECT_EQ(dialogs.LastMenu(), &dialogs.Asked().back());
}

}  // namespace
}  // namespace guitest
