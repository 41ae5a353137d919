// TStringGrid on a SysListView32 (see Win32StringGrid.h): the list view's
// plumbing. Its rows are drawn in StringGridDrawing.cpp.
#include <algorithm>

#include "toolkit/Events.h"
#include "toolkit/win32/Win32StringGrid.h"

namespace toolkit {

namespace win32 {

namespace {

// The same id is used both to install and to remove the header's subclass.
constexpr UINT_PTR kHeaderSubclass = 2;

// The header is as high as a row, whatever its font asks for.
LRESULT CALLBACK HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            UINT_PTR /*id*/, DWORD_PTR data) {
  // The default layout runs first; then the header's height is overwritten and the list's item
  // area is made to start right below it. With pwpos->y 0 and height 18, rows begin at y 18.
  if (message == HDM_LAYOUT) {
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    const int height = reinterpret_cast<StringGridImpl*>(data)->HeaderHeight();
    layout->pwpos->cy = height;
    layout->prc->top = layout->pwpos->y + height;
    return result;
  }
  // The subclass removes itself as the header is destroyed, so the stored StringGridImpl pointer
  // is never used afterwards.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, HeaderProc, kHeaderSubclass);
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// Extended styles draw grid lines, select whole rows and double-buffer painting. The header
// subclass gets this as its data, so the destructor must remove it before this object goes.
StringGridImpl::StringGridImpl(TStringGrid& grid, HWND window) : Impl(grid, window), grid_(grid) {
  ::SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const HWND header = Header();
  // Columns keep the widths the grid gives them.
  ::SetWindowLongW(header, GWL_STYLE, ::GetWindowLongW(header, GWL_STYLE) | HDS_NOSIZING);
  ::SetWindowSubclass(header, HeaderProc, kHeaderSubclass, reinterpret_cast<DWORD_PTR>(this));
  // A tooltip of its own: it asks for its text, and the text depends on
  // the cell under the mouse and on how that cell is drawn.
  tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
  if (tip_ != nullptr) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND with uId set to the window makes the whole list view one tool; TTF_SUBCLASS
    // lets the tooltip watch the window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    // The tooltip sends TTN_GETDISPINFOW each time it needs text, answered in OnMessage from
    // tipCell_.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, Scale(window, 600));
  }
}

StringGridImpl::~StringGridImpl() {
  const HWND header = Header();
  // The header may already be gone, in which case HeaderProc removed the subclass itself.
  if (header != nullptr) ::RemoveWindowSubclass(header, HeaderProc, kHeaderSubclass);
}

HWND StringGridImpl::Header() const {
  return reinterpret_cast<HWND>(::SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
}

// A row's pitch less the gap below the header, never under 1: pitch 20 with a gap of 2 gives 18.
int StringGridImpl::HeaderHeight() const { return std::max(RowPitch() - headerGap_, 1); }

int StringGridImpl::RowPitch() const {
  // The default row height plus one grid line, in window pixels.
  return Scale(Handle(), grid_.DefaultRowHeight() + TStringGrid::kGridLineWidth);
}

// Offset of the client area within the window rectangle, which is the border width: a 2-pixel
// client edge gives {2, 2}.
POINT StringGridImpl::ClientOrigin() const {
  RECT outer{};
  ::GetWindowRect(Handle(), &outer);
  POINT origin{0, 0};
  ::ClientToScreen(Handle(), &origin);
  return {origin.x - outer.left, origin.y - outer.top};
}

// Client x of a column's left edge: minus the horizontal scroll position, plus each earlier
// column's scaled width and grid line. With widths 50 and 80 and no scroll, column 2 starts at 130
// plus two line widths, scaled.
int StringGridImpl::ColumnLeft(int col) const {
  int left = -::GetScrollPos(Handle(), SB_HORZ);
  for (int c = 0; c < col; ++c)
    left += Scale(Handle(), grid_.ColWidth(c) + TStringGrid::kGridLineWidth);
  return left;
}

// Every column is deleted (column 0 until deletion fails) and one is inserted per grid column,
// captioned with row 0's text.
void StringGridImpl::ApplyColumns() {
  const HWND window = Handle();
  while (::SendMessageW(window, LVM_DELETECOLUMN, 0, 0) != FALSE) {
  }
  for (int col = 0; col < grid_.ColCount(); ++col) {
    const std::wstring text = Widen(grid_.CellText(col, 0));
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = Scale(window, grid_.ColWidth(col) + TStringGrid::kGridLineWidth);
    column.pszText = const_cast<wchar_t*>(text.c_str());
    column.iSubItem = col;
    ::SendMessageW(window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(col),
                   reinterpret_cast<LPARAM>(&column));
  }
}

// The same width as ApplyColumns gives: the column plus its grid line, scaled.
void StringGridImpl::ApplyColumnWidth(int col) {
  ::SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col),
                 Scale(Handle(), grid_.ColWidth(col) + TStringGrid::kGridLineWidth));
}

// The size nudged one pixel and back makes the list view ask for its row height again and lay out
// its header through HeaderProc.
void StringGridImpl::Remeasure() {
  // The list view measures its rows, and lays out its header, when its size changes.
  const HWND window = Handle();
  RECT r{};
  ::GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(window, nullptr, 0, 0, width + 1, height, flags);
  ::SetWindowPos(window, nullptr, 0, 0, width, height, flags);
  // Some list views leave a gap between the header and the first row (for
  // the grid lines); the header gives up that much, so that the first row
  // lies a row's pitch below the header's top, as the rows below each other.
  const int top = static_cast<int>(::SendMessageW(window, LVM_GETTOPINDEX, 0, 0));
  RECT item{};
  item.left = LVIR_BOUNDS;
  RECT header{};
  if (::SendMessageW(window, LVM_GETITEMRECT, static_cast<WPARAM>(top),
                     reinterpret_cast<LPARAM>(&item)) != FALSE &&
      ::GetWindowRect(Header(), &header)) {
    // The first row's top in client coordinates less the header's height: a header 18 high with
    // the first row at 20 gives a gap of 2.
    const int gap = static_cast<int>(item.top) - static_cast<int>(header.bottom - header.top);
    // Only a new gap within 0 to one pitch is taken; since HeaderHeight depends on headerGap_, the
    // layout is redone once more, and an unchanged gap ends the process.
    if (gap != headerGap_ && gap >= 0 && gap < RowPitch()) {
      headerGap_ = gap;
      ::SetWindowPos(window, nullptr, 0, 0, width + 1, height, flags);
      ::SetWindowPos(window, nullptr, 0, 0, width, height, flags);
    }
  }
}

// Widths and row pitch are scaled to the DPI, so both are recomputed.
void StringGridImpl::DpiChanged() {
  for (int col = 0; col < grid_.ColCount(); ++col) ApplyColumnWidth(col);
  Remeasure();
}

int StringGridImpl::SelectedItem() const {
  // The first selected item, or -1 when none is.
  return static_cast<int>(
      ::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void StringGridImpl::Select(int item) {
  const HWND window = Handle();
  LVITEMW state{};
  // Only the rows that have the selection or the focus give them up: asking
  // every row (item -1) costs the list view messages for each of them.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  // The rows that currently hold the selection or the focus are cleared first, unless they are the
  // row being selected.
  for (const UINT which : {LVNI_SELECTED, LVNI_FOCUSED}) {
    const int old =
        static_cast<int>(::SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which));
    if (old >= 0 && old != item) {
      ::SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(old),
                     reinterpret_cast<LPARAM>(&state));
    }
  }
  // The new row then takes both selection and focus, becomes the selection mark and is scrolled
  // into view.
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&state));
  ::SendMessageW(window, LVM_SETSELECTIONMARK, 0, item);
  ::SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

// Tracks the cell under the mouse as (column, item); empty space below the rows gives (-1, -1).
// The tip is popped only when the cell changes.
void StringGridImpl::MouseOver(POINT client) {
  LVHITTESTINFO hit{};
  hit.pt = client;
  ::SendMessageW(Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const POINT cell{hit.iItem >= 0 ? hit.iSubItem : -1, hit.iItem};
  if (cell.x == tipCell_.x && cell.y == tipCell_.y) return;
  tipCell_ = cell;
  // Shown again, with the new cell's text, once the mouse rests.
  if (tip_ != nullptr) ::SendMessageW(tip_, TTM_POP, 0, 0);
}

bool StringGridImpl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const HWND window = Handle();
  switch (message) {
    // Every character is consumed, so the list view never runs its own incremental search.
    case WM_CHAR:
      // Letters typed gather into the grid's search; control characters
      // (Return, Ctrl+letter) search for nothing.
      if (wParam >= 0x20 && wParam != 0x7f) {
        const wchar_t typed = static_cast<wchar_t>(wParam);
        grid_.TypeSearch(Narrow(std::wstring_view(&typed, 1)));
      }
      result = 0;
      return true;
    case WM_RBUTTONDOWN: {
      // The press point is kept in screen coordinates; returning false lets the list view still
      // select the row.
      POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ::ClientToScreen(window, &screen);
      rightPress_ = screen;
      return false;
    }
    case WM_CONTEXTMENU: {
      // With no handler the list view's default handling runs.
      if (!grid_.OnContextPopup) return false;
      TPoint at{-1, -1};
      // An lParam of -1 means the menu came from the keyboard, and at stays (-1, -1).
      if (lParam != -1) {
        // The menu comes with the release; the list view selected the row
        // where the button went down.
        const POINT screen = rightPress_.value_or(
            POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        at = grid_.ScreenToClient(TPoint{screen.x, screen.y});
      }
      // Cleared so a later menu does not reuse an old press point.
      rightPress_.reset();
      CallEvent(grid_.OnContextPopup, &grid_, at);
      result = 0;
      return true;
    }
    case WM_NCCALCSIZE: {
      // A vertical scroll bar only: the last column may reach under it, and
      // the number column stays in view rather than the grid sliding sideways.
      const LONG style = ::GetWindowLongW(window, GWL_STYLE);
      // The style bit is dropped before the non-client area is computed, so no horizontal bar is
      // reserved.
      if ((style & WS_HSCROLL) != 0) ::SetWindowLongW(window, GWL_STYLE, style & ~WS_HSCROLL);
      return false;
    }
    // Horizontal scrolling by bar or tilt wheel is swallowed, keeping the grid from sliding
    // sideways.
    case WM_HSCROLL:
    case WM_MOUSEHWHEEL:
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      MouseOver({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // Returning false leaves normal mouse handling to the list view.
      return false;
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      if (info->hdr.hwndFrom != tip_ || info->hdr.code != TTN_GETDISPINFOW) return false;
      // tipCell_ holds a list item, so kFixedRows turns it into a grid row. The text sits in a
      // member because the tooltip reads lpszText after this returns.
      tipText_ = tipCell_.y >= 0
                     ? Widen(grid_.CutCellText(tipCell_.x, tipCell_.y + TStringGrid::kFixedRows))
                     : std::wstring();
      info->lpszText = tipText_.data();
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

bool StringGridImpl::OnNotify(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
  if (message == WM_MEASUREITEM) {
    // Every row is one pitch high, matching RowPitch used by hit testing and HeaderHeight.
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(RowPitch());
    result = TRUE;
    return true;
  }
  if (message == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
  }
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->hwndFrom != Handle()) {
    // The header's own notices: no column is resized by the user.
    if (header->code == HDN_BEGINTRACKW || header->code == HDN_BEGINTRACKA ||
        header->code == HDN_DIVIDERDBLCLICKW || header->code == HDN_DIVIDERDBLCLICKA) {
      result = TRUE;
      return true;
    }
    return false;
  }
  switch (header->code) {
    // The list holds no text of its own: each request is answered from the grid. The text is cut
    // to cchTextMax - 1 characters and terminated, so with cchTextMax 5 "abcdefg" arrives as
    // "abcd".
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
          info->item.cchTextMax > 0) {
        text_ =
            Widen(grid_.CellText(info->item.iSubItem, info->item.iItem + TStringGrid::kFixedRows));
        const std::size_t room = static_cast<std::size_t>(info->item.cchTextMax) - 1;
        const std::size_t count = std::min(text_.size(), room);
        std::copy_n(text_.begin(), count, info->item.pszText);
        info->item.pszText[count] = L'\0';
      }
      result = 0;
      return true;
    }
    case LVN_ODFINDITEMW:
      result = -1;  // typing searches through the grid's own search
      return true;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Only a change into the selected state is reported, so changing other state bits does not
      // repeat the event.
      if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED) != 0 &&
          (change->uOldState & LVIS_SELECTED) == 0) {
        grid_.RowSelected(change->iItem + TStringGrid::kFixedRows);
      }
      result = 0;
      return true;
    }
    case LVN_BEGINDRAG: {
      const auto* drag = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // The list item becomes a grid row before the drag starts.
      if (drag->iItem >= 0) grid_.StartDrag(drag->iItem + TStringGrid::kFixedRows);
      result = 0;
      return true;
    }
    case NM_DBLCLK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      // A double-click on empty space below the rows raises nothing.
      if (click->iItem >= 0) CallEvent(grid_.OnDblClick, &grid_);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win32

namespace {

// The cast holds because the constructor installs a StringGridImpl as the impl.
win32::StringGridImpl& View(const TStringGrid& grid) {
  return static_cast<win32::StringGridImpl&>(grid.GetImpl());
}

}  // namespace

// LVS_OWNERDATA makes the list hold only an item count, asking for text through LVN_GETDISPINFOW;
// LVS_OWNERDRAWFIXED routes measuring and drawing through WM_MEASUREITEM and WM_DRAWITEM. The impl
// is installed before columns, count and row height are applied, since those go through it.
TStringGrid::TStringGrid(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  const HWND window =
      win32::CreateChild(WC_LISTVIEWW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                             LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP | WS_VSCROLL,
                         WS_EX_CLIENTEDGE, Parent);
  SetImpl(std::make_unique<win32::StringGridImpl>(*this, window));
  View(*this).ApplyColumns();
  ::SendMessageW(window, LVM_SETITEMCOUNT, static_cast<WPARAM>(RowCount() - kFixedRows), 0);
  ShowRowHeight();
  KeepSelection();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::PostFlush() {
  win32::PostCall(this, [this] { FlushChanges(); });
}

// Only the captions change; widths and column count stay.
void TStringGrid::ShowHeader() {
  const HWND window = GetImpl().Handle();
  for (int col = 0; col < ColCount(); ++col) {
    const std::wstring text = win32::Widen(CellText(col, 0));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(window, LVM_SETCOLUMNW, static_cast<WPARAM>(col),
                   reinterpret_cast<LPARAM>(&column));
  }
}

// Skips a range wholly off screen; the + 1 allows for a partly visible last row. With top row 1
// and 10 visible, rows 1 to 12 repaint.
void TStringGrid::ShowRows(int first, int last) {
  // Only rows on screen cost anything: the list view asks for the rest when
  // they come into view.
  const int top = TopRow();
  if (last < top || first > top + VisibleRowCount() + 1) return;
  ::InvalidateRect(GetImpl().Handle(), nullptr, FALSE);
}

void TStringGrid::RowCountChanging(int /*oldRows*/, int /*newRows*/) {}

// Fixed rows are not list items, so the count is rows minus kFixedRows, never below 0;
// LVSICF_NOSCROLL keeps the scroll position.
void TStringGrid::RowCountChanged(int /*oldRows*/, int newRows) {
  ::SendMessageW(GetImpl().Handle(), LVM_SETITEMCOUNT,
                 static_cast<WPARAM>(std::max(newRows - kFixedRows, 0)), LVSICF_NOSCROLL);
  ::InvalidateRect(GetImpl().Handle(), nullptr, FALSE);
}

void TStringGrid::ColCountChanging() {}

void TStringGrid::ColCountChanged() { View(*this).ApplyColumns(); }

void TStringGrid::ShowColWidth(int col) { View(*this).ApplyColumnWidth(col); }

void TStringGrid::ShowRowHeight() { View(*this).Remeasure(); }

// A grid row, or 0 when nothing is selected or the item lies past the rows; item 0 gives row
// kFixedRows.
int TStringGrid::Selected() const {
  const int item = View(*this).SelectedItem();
  return item >= 0 && item < RowCount() - kFixedRows ? item + kFixedRows : 0;
}

void TStringGrid::Select(int row) { View(*this).Select(row - kFixedRows); }

int TStringGrid::TopRow() const {
  // The first visible item as a grid row.
  return static_cast<int>(::SendMessageW(GetImpl().Handle(), LVM_GETTOPINDEX, 0, 0)) + kFixedRows;
}

int TStringGrid::LeftCol() const {
  const win32::StringGridImpl& view = View(*this);
  int col = 0;
  while (col + 1 < ColCount() && view.ColumnLeft(col + 1) <= 0) ++col;
  return col;
}

int TStringGrid::VisibleRowCount() const {
  const int count = static_cast<int>(::SendMessageW(GetImpl().Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
  // At least 1, so callers never divide by or loop over zero visible rows.
  return std::max(count, 1);
}

int TStringGrid::MouseToRow(TPoint pos) const {
  const win32::StringGridImpl& view = View(*this);
  const HWND window = view.Handle();
  const POINT origin = view.ClientOrigin();
  RECT client{};
  ::GetClientRect(window, &client);
  // pos is measured from the window's outer top-left; removing the client origin makes it a client
  // point.
  const int x = win32::Scale(window, pos.X) - origin.x;
  const int y = win32::Scale(window, pos.Y) - origin.y;
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return -1;
  // The header stands for row 0; the result is -1 outside the client area or past the last row.
  if (y < view.HeaderHeight()) return 0;
  // With header 18, pitch 20 and y 45, (45 - 18) / 20 = 1: the second visible row.
  const int item = TopRow() - kFixedRows + (y - view.HeaderHeight()) / view.RowPitch();
  return item < RowCount() - kFixedRows ? item + kFixedRows : -1;
}

TRect TStringGrid::CellRect(int col, int row) const {
  // An empty rectangle for any cell outside the grid.
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return {};
  const win32::StringGridImpl& view = View(*this);
  const HWND window = view.Handle();
  const POINT origin = view.ClientOrigin();
  int top = 0;
  if (row >= kFixedRows) {
    RECT item{};
    item.left = LVIR_BOUNDS;
    ::SendMessageW(window, LVM_GETITEMRECT, static_cast<WPARAM>(row - kFixedRows),
                   reinterpret_cast<LPARAM>(&item));
    // The header row keeps top 0; other rows take their item's top in client coordinates.
    top = item.top;
  }
  // Converted back to toolkit units from the window's outer corner; width and height come from the
  // grid, not from the list view.
  return Bounds(win32::Unscale(window, origin.x + view.ColumnLeft(col)),
                win32::Unscale(window, origin.y + top), ColWidth(col), rowHeight_);
}

}  // namespace toolkit
