// Getting around without the mouse, and with its right button: the window's
// shortcuts, Enter and a double click to preview a row, the row menu, and
// finding a row by part of its resource name.
#include <string>

#include "Main.h"
#include "NameSearch.h"
#include "archive_format.h"
#include "resource_chunk.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Text.h"

using toolkit::ShortCut;
using toolkit::ssCtrl;
using toolkit::ssShift;

namespace {

constexpr int kNameColumn = 3;

}  // namespace

void TForm1::BindKeys() {
  AddShortCut(ShortCut('O', ssCtrl), [this] { OpenButton->click(); });
  AddShortCut(ShortCut('S', ssCtrl), [this] { SaveButton->click(); });
  AddShortCut(ShortCut('E', ssCtrl), [this] { BlockToFile->click(); });
  AddShortCut(ShortCut('Z', ssCtrl), [this] { UndoImport(); });
  AddShortCut(ShortCut('Y', ssCtrl), [this] { RedoImport(); });
  AddShortCut(ShortCut('Z', ssCtrl | ssShift), [this] { RedoImport(); });
  AddShortCut(ShortCut('F', ssCtrl), [this] { ShowFindBox(); });
  AddShortCut(ShortCut(toolkit::VK_F3, 0), [this] { FindNext(false); });
  AddShortCut(ShortCut(toolkit::VK_F3, ssShift), [this] { FindNext(true); });
  FindBox->OnChange = [this] {
    // Typing in the box keeps the selected row while it still matches.
    const int row = TabelaFindItem(FindBox->FindText(), Tabela->Row());
    if (row > 0) Tabela->SetRow(row);
    FindBox->SetFound(row > 0 || FindBox->FindText().isEmpty());
  };
  FindBox->OnFind = [this](bool backwards) { FindNext(backwards); };
  FindBox->OnClose = [this] { Tabela->setFocus(); };
}

void TForm1::TabelaKeyDown(toolkit::WORD& Key, toolkit::TShiftState Shift) {
  if (Key == toolkit::VK_RETURN && Shift == 0) {
    EditDataButton->click();
    Key = 0;
  }
}

void TForm1::TabelaDblClick(TObject* /*Sender*/) { EditDataButton->click(); }

std::vector<toolkit::TMenuItem> TForm1::RowMenuItems(int Row) {
  const bool chunk = asrkit::IsChunkRow(State, Row);
  const bool resource =
      chunk && State.ChunkTags[static_cast<std::size_t>(Row - 1)] == asrkit::TagRSCF;
  const auto press = [](TButton* button) { return [button] { button->click(); }; };
  return {
      {QStringLiteral("Preview"), QStringLiteral("Enter"), chunk && EditDataButton->isEnabled(),
       press(EditDataButton)},
      {QStringLiteral("Export Chunk"), QStringLiteral("Ctrl+E"), chunk && BlockToFile->isEnabled(),
       press(BlockToFile)},
      {QStringLiteral("Import Chunk"),
       {},
       chunk && BlockFromFile->isEnabled(),
       press(BlockFromFile)},
      {QStringLiteral("Save to File"),
       {},
       resource && SaveDataButton->isEnabled(),
       press(SaveDataButton)},
      {QStringLiteral("Load from File"),
       {},
       resource && LoadDataButton->isEnabled(),
       press(LoadDataButton)},
      {toolkit::cLineCaption, {}, true, {}},
      {QStringLiteral("Copy Name"),
       {},
       resource,
       [this, Row] {
         if (!asrkit::IsChunkRow(State, Row)) return;
         toolkit::SetClipboardText(toolkit::AnsiToString(asrkit::ResourceNameView(State, Row - 1)));
       }},
      {QStringLiteral("Copy Offset"),
       {},
       chunk,
       [this, Row] {
         if (!asrkit::IsChunkRow(State, Row)) return;
         // Where the chunk lies in the file the table would be saved as.
         std::int64_t offset = asrkit::kHeaderSize;
         for (std::int32_t i = 0; i < Row - 1; ++i) {
           offset += State.ChunkSizes[static_cast<std::size_t>(i)];
         }
         toolkit::SetClipboardText(QString::number(offset));
       }},
  };
}

void TForm1::TabelaContextPopup(QPoint MousePos) {
  const bool keyboard = MousePos.x() < 0;
  const int row = keyboard ? Tabela->Row() : Tabela->MouseToRow(MousePos);
  if (row < TStringGrid::kFixedRows) return;
  Tabela->SetRow(row);
  const QRect cell = Tabela->CellRect(0, row);
  const QPoint at = keyboard ? cell.bottomLeft() + QPoint(cell.width() / 2, 0) : MousePos;
  toolkit::Popup(Tabela, QStringLiteral("RowMenu"), RowMenuItems(row), Tabela->mapToGlobal(at));
}

int TForm1::TabelaFindItem(const QString& Text, int StartRow) {
  const gui::NameMatcher matcher(toolkit::StringToAnsi(Text));
  return gui::FindRow(matcher, TStringGrid::kFixedRows, Tabela->RowCount() - 1, StartRow,
                      gui::SearchDirection::kForward,
                      [this](int row) { return Tabela->CellText(kNameColumn, row); });
}

void TForm1::ShowFindBox() {
  // Over the grid's top right corner, below the header, clear of the scroll bar.
  constexpr int kWidth = 220;
  constexpr int kHeight = 26;
  constexpr int kScrollBarRoom = 20;
  FindBox->setGeometry(Tabela->x() + Tabela->width() - kWidth - kScrollBarRoom,
                       Tabela->y() + Tabela->DefaultRowHeight() + 4, kWidth, kHeight);
  FindBox->Execute();
}

void TForm1::FindNext(bool Backwards) {
  const QString text = FindBox->FindText();
  if (text.isEmpty()) {
    ShowFindBox();
    return;
  }
  const gui::NameMatcher matcher(toolkit::StringToAnsi(text));
  const int current = Tabela->Row();
  const int row =
      gui::FindRow(matcher, TStringGrid::kFixedRows, Tabela->RowCount() - 1,
                   Backwards ? current - 1 : current + 1,
                   Backwards ? gui::SearchDirection::kBackward : gui::SearchDirection::kForward,
                   [this](int r) { return Tabela->CellText(kNameColumn, r); });
  if (row > 0) Tabela->SetRow(row);
  FindBox->SetFound(row > 0);
}
