// The Win32 grid's rows drawn as the window library's grid draws them: the
// texts where the face lays them out (TStringGrid::RowRuns), in the grid's
// font, with one-pixel grid lines.
#include "toolkit/win32/Win32StringGrid.h"

namespace toolkit {

namespace win32 {

// Each list item is painted as one grid row: first every cell's background, then the grid lines,
// then the texts. The system brushes from GetSysColorBrush belong to the system, so none is
// deleted here.
void StringGridImpl::Draw(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  // List item 0 is the first body row; the kFixedRows rows above it are the header, so the item
  // index is shifted to get the grid's row number.
  const int row = static_cast<int>(item.itemID) + TStringGrid::kFixedRows;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Every row is the grid's default height, converted by Scale to the window's pixels.
  const int height = Scale(Handle(), grid_.DefaultRowHeight());
  const HBRUSH background = ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const int cols = grid_.ColCount();
  const int offset = item.rcItem.left;
  for (int col = 0; col < cols; ++col) {
    // A column's x is the item's left edge, plus the column's left from ColumnLeft, plus the
    // horizontal scroll position.
    const int left = offset + ColumnLeft(col) + ::GetScrollPos(Handle(), SB_HORZ);
    const RECT cell{left, item.rcItem.top, left + Scale(Handle(), grid_.ColWidth(col)),
                    item.rcItem.top + height};
    ::FillRect(dc, &cell, background);
  }
  // The one-pixel grid line right of each cell and below the row, as the
  // window library's grid draws them.
  const HBRUSH line = ::GetSysColorBrush(COLOR_BTNFACE);
  // The horizontal line is one pixel tall at rowBottom, just below the row's filled area.
  const int rowBottom = item.rcItem.top + height;
  for (int col = 0; col < cols; ++col) {
    const int left = offset + ColumnLeft(col) + ::GetScrollPos(Handle(), SB_HORZ);
    const int right = left + Scale(Handle(), grid_.ColWidth(col));
    // The vertical line reaches rowBottom + 1 so that it meets the horizontal line. For a column
    // from 0 to 100 wide, it covers x 100 to 101 and the horizontal line covers x 0 to 100.
    const RECT vertical{right, item.rcItem.top, right + 1, rowBottom + 1};
    ::FillRect(dc, &vertical, line);
    const RECT horizontal{left, rowBottom, right, rowBottom + 1};
    ::FillRect(dc, &horizontal, line);
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The text is drawn in the font the window reports for WM_GETFONT; the old font is put back
  // after the loop.
  const HGDIOBJ oldFont =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  // A run may span columns Col to LastCol. Its clip rectangle runs from the first column's left to
  // the last column's right, so a long text can show over the cells the run covers but is cut off
  // at the run's end.
  for (const TCellRun& run : grid_.RowRuns(row)) {
    const int left = offset + ColumnLeft(run.Col) + ::GetScrollPos(Handle(), SB_HORZ);
    const int right = offset + ColumnLeft(run.LastCol) + ::GetScrollPos(Handle(), SB_HORZ) +
                      Scale(Handle(), grid_.ColWidth(run.LastCol));
    const RECT clip{left, item.rcItem.top, right, item.rcItem.top + height};
    const std::wstring wide = Widen(run.Text);
    ::ExtTextOutW(dc, left + run.Indent, item.rcItem.top + Scale(Handle(), TStringGrid::kTextTop),
                  ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
  }
  ::SelectObject(dc, oldFont);
}

}  // namespace win32

// Converts a length in the toolkit's pixels to the window's pixels.
int TStringGrid::ViewPixels(int pixels) const { return win32::Scale(GetImpl().Handle(), pixels); }

// Measures the text in the window's own font on a DC of that window; the result is in the window's
// pixels, not the toolkit's.
int TStringGrid::TextWidth(std::string_view shown) const {
  const HWND window = GetImpl().Handle();
  const std::wstring wide = win32::Widen(shown);
  const HDC dc = ::GetDC(window);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  // Zero-initialized, so the result is 0 if GetTextExtentPoint32W fails.
  SIZE size{};
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace toolkit
