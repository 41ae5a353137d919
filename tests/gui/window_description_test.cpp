// The window as it opens, against its window description: the description
// holds what the layout asks for, and the live window shows what the
// description holds: each control's place, parent, text, enabled state and
// tab order, the grid's shape, the dialogs' filters and the window's own
// settings. And the entry's exception display.
#include <algorithm>
#include <variant>

#include "MainWindowDescription.h"
#include "toolkit/Application.h"
#include "toolkit/Testing.h"
#include "window_fixture.h"

namespace guitest {
namespace {

namespace ui = toolkit::testing;

// One expected control: its name, its parent's name, its bounds as left, top, width and height,
// its caption, and whether it starts enabled.
struct Control {
  const char* name;
  const char* parent;
  int left, top, width, height;
  const char* text;
  bool enabled;
};

// Lets gtest print a failing parameter by the control's name.
void PrintTo(const Control& c, std::ostream* out) { *out << c.name; }

// The layout's controls, in the order of the description.
const Control kLayout[] = {
    {"Label1", "TForm1", 336, 256, 31, 13, "Label1", true},
    {"Info", "TForm1", 167, 432, 547, 62, "", true},
    {"ProgressBar1", "TForm1", 167, 416, 547, 10, "", true},
    {"Tabela", "TForm1", 167, 8, 547, 402, "", true},
    {"GroupDataInBlock", "TForm1", 8, 294, 145, 139, "MATERIALS", true},
    {"SaveDataButton", "GroupDataInBlock", 16, 102, 116, 25, "Save to File", false},
    {"LoadDataButton", "GroupDataInBlock", 16, 24, 116, 25, "Load from File", false},
    {"EditDataButton", "GroupDataInBlock", 16, 63, 116, 25, "Edit ", false},
    {"GroupBlock", "TForm1", 8, 134, 145, 146, "CHUNK", true},
    {"BlockToFile", "GroupBlock", 15, 64, 116, 25, "Export Chunk", false},
    {"BlockFromFile", "GroupBlock", 15, 24, 116, 25, "Import Chunk", false},
    {"AllBlocksToFile", "GroupBlock", 16, 104, 115, 25, "Export All", false},
    {"GroupAsr", "TForm1", 8, 8, 145, 105, "FILE", true},
    {"OpenButton", "GroupAsr", 15, 32, 116, 25, "Open", true},
    {"SaveButton", "GroupAsr", 15, 63, 117, 25, "Save As", false},
};

// Linear search of the description by name. It returns nullptr when the name is absent, which the
// parameterised test asserts against before using the result.
const toolkit::TControlDescription<TForm1>* Described(std::string_view name) {
  for (const auto& control : MainWindowDescription().Controls) {
    if (control.Name == name) return &control;
  }
  return nullptr;
}

// Only buttons, group boxes and labels have their captions compared. Any other control gives an
// empty string, which matches the "" texts kLayout holds for Info, ProgressBar1 and Tabela.
std::string CaptionOf(const TControl& control) {
  if (const auto* button = dynamic_cast<const TButton*>(&control)) return button->Caption();
  if (const auto* box = dynamic_cast<const TGroupBox*>(&control)) return box->Caption();
  if (const auto* label = dynamic_cast<const TLabel*>(&control)) return label->Caption();
  return {};
}

TEST(WindowDescriptionTableTest, ListsTheLayoutsControlsInItsOrder) {
  std::vector<std::string_view> described;
  for (const auto& control : MainWindowDescription().Controls) described.push_back(control.Name);
  std::vector<std::string_view> layout;
  for (const Control& control : kLayout) layout.push_back(control.name);
  // The comparison covers both the names and their order, so a control added, dropped or moved in
  // the description fails here.
  EXPECT_EQ(described, layout);
}

class ControlTest : public WindowTest, public ::testing::WithParamInterface<Control> {};

TEST_P(ControlTest, SitsWhereTheWindowDescriptionPutsIt) {
  const Control& c = GetParam();
  const auto* d = Described(c.name);
  ASSERT_NE(d, nullptr);
  // The description says what the layout says.
  EXPECT_EQ(d->Parent.empty() ? "TForm1" : d->Parent, c.parent);
  EXPECT_EQ(toolkit::Bounds(d->Left, d->Top, d->Width, d->Height),
            toolkit::Bounds(c.left, c.top, c.width, c.height));
  EXPECT_EQ(d->Caption, c.text);
  EXPECT_EQ(d->Enabled, c.enabled);

  // The live window shows what the description holds.
  auto* control = form->Find<TControl>(c.name);
  ASSERT_NE(control, nullptr);
  // d->Field holds a pointer to one of the form's members. Visiting it checks that this member
  // points at the same control that lookup by name found.
  std::visit([&](auto field) { EXPECT_EQ(form.get()->*field, control) << "the form's field"; },
             d->Field);
  ASSERT_NE(control->Parent(), nullptr);
  EXPECT_EQ(control->Parent()->Name(), c.parent);
  EXPECT_EQ(control->BoundsRect(), toolkit::Bounds(c.left, c.top, c.width, c.height));
  EXPECT_EQ(control->Enabled(), c.enabled);
  EXPECT_TRUE(control->Visible());
  EXPECT_EQ(CaptionOf(*control), c.text);
  // For buttons, both the live control and the description must carry a click handler.
  if (auto* button = dynamic_cast<TButton*>(control)) {
    EXPECT_TRUE(button->OnClick) << "every button has its click handler";
    EXPECT_NE(d->OnClick, nullptr);
  }
}

// Names each instance after the control, for example
// Window/ControlTest.SitsWhereTheWindowDescriptionPutsIt/OpenButton.
INSTANTIATE_TEST_SUITE_P(Window, ControlTest, ::testing::ValuesIn(kLayout),
                         [](const auto& info) { return std::string(info.param.name); });

using WindowDescriptionTest = WindowTest;

TEST_F(WindowDescriptionTest, WindowIsFixedAtItsDesignedSizeWithoutMaximise) {
  EXPECT_EQ(form->ClientWidth(), 722);
  EXPECT_EQ(form->ClientHeight(), 502);
  EXPECT_FALSE(ui::IsResizable(*form));
  EXPECT_TRUE(ui::HasMinimizeButton(*form));
  EXPECT_FALSE(ui::HasMaximizeButton(*form));
  EXPECT_TRUE(ui::HasIcon(*form));
  // This is the caption the window shows before any archive is opened.
  EXPECT_EQ(form->Caption(), "asrkit") << "the title before the first open";
  // Tahoma at 8 points: 11 pixels at 96 pixels per inch.
  for (TControl* control :
       {static_cast<TControl*>(form.get()), static_cast<TControl*>(form->Tabela),
        static_cast<TControl*>(form->OpenButton)}) {
    const ui::TShownFont font = ui::ShownFont(*control);
    EXPECT_EQ(font.Family, "Tahoma") << control->Name();
    EXPECT_EQ(font.PixelHeight, 11) << control->Name();
  }
}

// Label1's bounds (336, 256, 31 by 13) put its centre at about (351, 262). That point lies within
// Tabela's area of 167 to 714 across and 8 to 410 down, so the grid is the control found there.
TEST_F(WindowDescriptionTest, Label1IsCoveredByTheGrid) {
  const TPoint centre = form->Label1->BoundsRect().CenterPoint();
  EXPECT_EQ(ui::ControlAt(*form, centre), form->Tabela);
}

TEST_F(WindowDescriptionTest, GridStartsWithTheHeaderRowAboveOneEmptySelectedRow) {
  TStringGrid* grid = form->Tabela;
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->Row(), 1);
  // Row 0 is the fixed header; two of its six columns have no title.
  EXPECT_EQ(Row(0), (Lines{"File", "", "Ext", "Name", "Size", ""}));
  EXPECT_EQ(Row(1), (Lines{"", "", "", "", "", ""}));
  const std::vector<int> widths{34, 29, 46, 362, 51, 18};
  for (int col = 0; col < 6; ++col) {
    const int width = widths[static_cast<std::size_t>(col)];
    EXPECT_EQ(grid->ColWidth(col), width);
    // Cells as wide as their columns, each with its one-pixel grid line.
    EXPECT_EQ(grid->CellRect(col, 1).Width(), width) << col;
    if (col < 5) {
      // Consecutive columns start width + 1 pixels apart. For example, column 1 starts 34 + 1 = 35
      // pixels right of column 0.
      EXPECT_EQ(grid->CellRect(col + 1, 1).Left - grid->CellRect(col, 1).Left, width + 1);
    }
  }
  EXPECT_EQ(grid->DefaultRowHeight(), 16);
  EXPECT_EQ(grid->CellRect(0, 1).Height(), 16);
  // The same rule holds vertically: rows start 16 + 1 = 17 pixels apart.
  EXPECT_EQ(grid->CellRect(0, 1).Top - grid->CellRect(0, 0).Top, 16 + 1);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->LeftCol(), 0);
}

TEST_F(WindowDescriptionTest, LogIsEmptyAndProgressStandsAtZeroOfHundred) {
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(form->ProgressBar1->Max(), 100);
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
  // The log shows a vertical scrollbar only, and it is not read-only.
  EXPECT_EQ(form->Info->ScrollBars(), toolkit::ssVertical);
  EXPECT_FALSE(form->Info->ReadOnly());
}

TEST_F(WindowDescriptionTest, DialogsKeepTheirFilterTextsExactly) {
  EXPECT_EQ(form->OpenFileDialog->Name(), "OpenFileDialog");
  // The filter strings are compared character for character, including the padding spaces after
  // the first description.
  EXPECT_EQ(form->OpenFileDialog->Filter,
            "*.asr,*.pc        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|All files (*.*)|*.*");
  EXPECT_EQ(form->SaveFileDialog->Name(), "SaveFileDialog");
  // The first entry and its place are those a plain archive is always saved with.
  EXPECT_EQ(form->SaveFileDialog->Filter,
            "Asura File        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
            "Asura File, uncompressed|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
            "Asura File, AsuraZlb|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
            "Asura File, AsuraZbb|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
            "All Files (*.*)|*.*");
  // FilterIndex counts from 1, so 1 selects the first entry, "Asura File".
  EXPECT_EQ(form->SaveFileDialog->FilterIndex, 1);
  EXPECT_EQ(form->BlockFromFileDialog->Name(), "BlockFromFileDialog");
  EXPECT_EQ(form->BlockFromFileDialog->Filter, "*.bin     |*.bin|All Files (*.*)|*.*");
  EXPECT_EQ(form->LoadDataDialog->Name(), "LoadDataDialog");
  // The payload dialog has no filter at all.
  EXPECT_TRUE(form->LoadDataDialog->Filter.empty());
}

TEST_F(WindowDescriptionTest, TabOrderRunsFromTheLogToTheFileGroup) {
  std::vector<std::string> chain;
  for (const TWinControl* control : ui::TabChain(*form)) chain.push_back(control->Name());
  // Each group's buttons come in the order listed here, from the log and the grid through to the
  // file group.
  EXPECT_EQ(chain, (std::vector<std::string>{"Info", "Tabela", "SaveDataButton", "LoadDataButton",
                                             "EditDataButton", "BlockToFile", "BlockFromFile",
                                             "AllBlocksToFile", "OpenButton", "SaveButton"}));
}

TEST_F(WindowDescriptionTest, EditButtonLogsNothingAndKeepsTheTable) {
  Open(Write("a.asr", asrkit::testing::Archive({asrkit::testing::PlainChunk("ABCD", 12)})));
  const Lines before = Log();
  // The Edit button is enabled once an archive is open, so the click below actually reaches its
  // handler.
  ASSERT_TRUE(form->EditDataButton->Enabled());
  Click("EditDataButton");
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(form->State.ChunkCount, 1);
}

TEST_F(WindowDescriptionTest, DisabledCommandButtonsCannotBePressed) {
  for (TButton* button : CommandButtons()) {
    EXPECT_FALSE(button->Enabled()) << button->Name();
    // Each disabled button is tried two ways: with a user-style click and with a direct Click()
    // call.
    ui::Click(*button);
    button->Click();  // nor from a shortcut or a menu
  }
  EXPECT_TRUE(Log().empty());  // no handler ran, so no dialog was asked either
}

// The entry's one handler, with the error box answered through the seam.
class ErrorBoxes : public toolkit::DialogResponder {
 public:
  // Requires every request to be an error box, records its text, and answers with a default
  // answer.
  toolkit::DialogAnswer Answer(const toolkit::DialogRequest& request) override {
    EXPECT_EQ(static_cast<int>(request.kind), static_cast<int>(toolkit::DialogKind::kError));
    shown.push_back(request.text);
    return {};
  }
  std::vector<std::string> shown;
};

TEST(EntryTest, EscapingObjectsAreShownOnceAsExceptions) {
  ErrorBoxes boxes;
  // The previous responder is saved here and put back below, so later tests see the same seam they
  // started with.
  toolkit::DialogResponder* previous = toolkit::SetDialogResponder(&boxes);
  toolkit::RunGuarded([] { throw Exception("Out of memory"); });
  toolkit::RunGuarded([] { throw 42; });
  toolkit::RunGuarded([] {});
  toolkit::SetDialogResponder(previous);
  // The Exception shows its message and the thrown int shows an empty text. The body that throws
  // nothing shows no box, which gives exactly two entries.
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Out of memory", ""}));
}

}  // namespace
}  // namespace guitest
