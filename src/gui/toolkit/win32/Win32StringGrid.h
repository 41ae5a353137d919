// The Win32 backend's string grid: a SysListView32 in report view with
// owner data (it asks for nothing until a row is on screen) and rows drawn
// by the grid itself, as the window library's grid draws them. Row 0 is
// the list view's header; body row r is the list view's item r - 1. Sizes
// on the screen count the one-pixel grid line, so a column or a row is one
// pixel larger there than the width or height the grid gives.
#pragma once

#include <optional>

#include "toolkit/StringGrid.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit::win32 {

class StringGridImpl : public TControl::Impl {
 public:
  StringGridImpl(TStringGrid& grid, HWND window);
  ~StringGridImpl() override;

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void DpiChanged() override;

  HWND Header() const;
  // The header's height and a row's pitch, in the window's pixels.
  int HeaderHeight() const;
  int RowPitch() const;
  // Where the list's client area starts within the control's outer rectangle.
  POINT ClientOrigin() const;
  // The left edge of column `col` in the client area, in the window's pixels.
  int ColumnLeft(int col) const;

  void ApplyColumns();
  void ApplyColumnWidth(int col);
  // Makes the list view measure its rows and lay out its header again.
  void Remeasure();
  void Select(int item);
  int SelectedItem() const;

 private:
  void Draw(const DRAWITEMSTRUCT& item);
  // The tooltip follows the mouse from cell to cell; it shows the whole
  // text of a cell drawn cut.
  void MouseOver(POINT client);

  HWND tip_ = nullptr;
  POINT tipCell_{-1, -1};  // column and body row under the mouse
  std::wstring tipText_;

  TStringGrid& grid_;
  int headerGap_ = 0;  // between the header and the first row, in the window's pixels
  std::wstring text_;  // the text handed to the list view for the last cell it asked for
  // Where the right button last went down, on the screen: the row menu acts
  // on the row pressed, whatever the list view says the mouse was on later.
  std::optional<POINT> rightPress_;
};

}  // namespace toolkit::win32
