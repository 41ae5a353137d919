// Getting around without the mouse, and with its right button: the window's
// shortcuts, Enter and a double click to preview a row, the row menu, and
// finding a row by part of its resource name.
#include <string>

#include "Main.h"
#include "NameSearch.h"
#include "ShownText.h"
#include "archive_format.h"
#include "resource_chunk.h"
#include "toolkit/Clipboard.h"

using toolkit::ShortCut;
using toolkit::ssCtrl;
using toolkit::ssShift;

namespace {

constexpr int kNameColumn = 3;

// The name row `row` shows, as the archive holds it: the grid shows it by
// the display rule, and the search matches the bytes themselves.
std::string_view RowName(const TForm1& form, int row) {
  if (asrkit::IsChunkRow(form.State, row) &&
      form.State.ChunkTags[static_cast<std::size_t>(row - 1)] == asrkit::TagRSCF) {
    return asrkit::ResourceNameView(form.State, row - 1);
  }
  return form.Tabela->CellText(kNameColumn, row);
}

}  // namespace

void TForm1::BindKeys() {
  AddShortCut(ShortCut('O', ssCtrl), [this] { OpenButton->Click(); });
  AddShortCut(ShortCut('S', ssCtrl), [this] { SaveButton->Click(); });
  AddShortCut(ShortCut('E', ssCtrl), [this] { BlockToFile->Click(); });
  AddShortCut(ShortCut('Z', ssCtrl), [this] { UndoImport(); });
  AddShortCut(ShortCut('Y', ssCtrl), [this] { RedoImport(); });
  AddShortCut(ShortCut('Z', ssCtrl | ssShift), [this] { RedoImport(); });
  AddShortCut(ShortCut('F', ssCtrl), [this] { ShowFindBox(); });
  AddShortCut(ShortCut(toolkit::kF3, 0), [this] { FindNext(false); });
  AddShortCut(ShortCut(toolkit::kF3, ssShift), [this] { FindNext(true); });
  FindBox->OnChange = [this](TObject* /*Sender*/) {
    // Typing in the box keeps the selected row while it still matches.
    const int row = TabelaFindItem(Tabela, FindBox->FindText(), Tabela->Row());
    if (row > 0) Tabela->SetRow(row);
    FindBox->SetFound(row > 0 || FindBox->FindText().empty());
  };
  FindBox->OnFind = [this](TObject* /*Sender*/, bool backwards) { FindNext(backwards); };
  FindBox->OnClose = [this](TObject* /*Sender*/) { Tabela->SetFocus(); };
}

void TForm1::TabelaKeyDown(TObject* /*Sender*/, toolkit::Key& key, toolkit::TShiftState Shift) {
  if (key == toolkit::Key::kReturn && Shift == 0) {
    EditDataButton->Click();
    key = toolkit::Key::kNone;
  }
}

void TForm1::TabelaDblClick(TObject* /*Sender*/) { EditDataButton->Click(); }

std::vector<TMenuItem> TForm1::RowMenuItems(int Row) {
  const bool chunk = asrkit::IsChunkRow(State, Row);
  const bool resource =
      chunk && State.ChunkTags[static_cast<std::size_t>(Row - 1)] == asrkit::TagRSCF;
  const auto press = [](TButton* button) { return [button] { button->Click(); }; };
  return {
      {"Preview", "Enter", chunk && EditDataButton->Enabled(), press(EditDataButton)},
      {"Export Chunk", "Ctrl+E", chunk && BlockToFile->Enabled(), press(BlockToFile)},
      {"Import Chunk", "", chunk && BlockFromFile->Enabled(), press(BlockFromFile)},
      {"Save to File", "", resource && SaveDataButton->Enabled(), press(SaveDataButton)},
      {"Load from File", "", resource && LoadDataButton->Enabled(), press(LoadDataButton)},
      {"Replace from Image...", "", CanReplaceFromImage(Row - 1),
       [this, Row] { ReplaceFromImage(Row - 1); }},
      {"Replace from Sound...", "", CanReplaceFromSound(Row - 1),
       [this, Row] { ReplaceFromSound(Row - 1); }},
      {std::string(toolkit::cLineCaption), "", true, {}},
      {"Copy Name", "", resource,
       [this, Row] {
         if (!asrkit::IsChunkRow(State, Row)) return;
         toolkit::SetClipboardText(gui::ShownText(asrkit::ResourceNameView(State, Row - 1)));
       }},
      {"Copy Offset", "", chunk,
       [this, Row] {
         if (!asrkit::IsChunkRow(State, Row)) return;
         // Where the chunk lies in the file the table would be saved as.
         std::int64_t offset = asrkit::kHeaderSize;
         for (std::int32_t i = 0; i < Row - 1; ++i) {
           offset += State.ChunkSizes[static_cast<std::size_t>(i)];
         }
         toolkit::SetClipboardText(std::to_string(offset));
       }},
      {std::string(toolkit::cLineCaption), "", true, {}},
      {"Unpack to Folder...", "", SaveButton->Enabled(), [this] { UnpackToFolder(); }},
      {"Pack from Folder...", "", true, [this] { PackFromFolder(); }},
  };
}

void TForm1::TabelaContextPopup(TObject* /*Sender*/, TPoint MousePos) {
  const bool keyboard = MousePos.X < 0;
  const int row = keyboard ? Tabela->Row() : Tabela->MouseToRow(MousePos);
  if (row < TStringGrid::kFixedRows) return;
  Tabela->SetRow(row);
  // From the keyboard, below the middle of the row's first cell.
  const TRect cell = Tabela->CellRect(0, row);
  const TPoint at = keyboard ? TPoint{cell.Left + cell.Width() / 2, cell.Bottom - 1} : MousePos;
  RowMenu->Items = RowMenuItems(row);
  RowMenu->PopupComponent = Tabela;
  RowMenu->Popup(Tabela->ClientToScreen(at));
}

int TForm1::TabelaFindItem(TObject* /*Sender*/, const std::string& Text, int StartRow) {
  const gui::NameMatcher matcher(Text);
  return gui::FindRow(matcher, TStringGrid::kFixedRows, Tabela->RowCount() - 1, StartRow,
                      gui::SearchDirection::kForward,
                      [this](int row) { return RowName(*this, row); });
}

void TForm1::ShowFindBox() {
  // Over the grid's top right corner, below the header, clear of the scroll bar.
  constexpr int kWidth = 220;
  constexpr int kHeight = 26;
  constexpr int kScrollBarRoom = 20;
  const TRect grid = Tabela->BoundsRect();
  FindBox->SetBounds(grid.Right - kWidth - kScrollBarRoom,
                     grid.Top + Tabela->DefaultRowHeight() + 4, kWidth, kHeight);
  FindBox->Execute();
}

void TForm1::FindNext(bool Backwards) {
  const std::string text = FindBox->FindText();
  if (text.empty()) {
    ShowFindBox();
    return;
  }
  const gui::NameMatcher matcher(text);
  const int current = Tabela->Row();
  const int row =
      gui::FindRow(matcher, TStringGrid::kFixedRows, Tabela->RowCount() - 1,
                   Backwards ? current - 1 : current + 1,
                   Backwards ? gui::SearchDirection::kBackward : gui::SearchDirection::kForward,
                   [this](int r) { return RowName(*this, r); });
  if (row > 0) Tabela->SetRow(row);
  FindBox->SetFound(row > 0);
}
