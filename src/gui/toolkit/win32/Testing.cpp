// The toolkit's test API on Win32: the user's input as the messages the
// window system would deliver, handled by the application's own message
// loop, and what the windows show.
#include "toolkit/Testing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/ImageView.h"
#include "toolkit/Memo.h"
#include "toolkit/StringGrid.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Form.h"
#include "toolkit/win32/Win32ImageView.h"
#include "toolkit/win32/Win32Keys.h"
#include "toolkit/win32/Win32Memo.h"
#include "toolkit/win32/Win32StringGrid.h"

namespace toolkit::testing {

namespace {

HWND WindowOf(const TControl& control) { return control.GetImpl().Handle(); }

// The cast assumes the grid's implementation is a StringGridImpl, as it is on Win32.
win32::StringGridImpl& View(TStringGrid& grid) {
  return static_cast<win32::StringGridImpl&>(grid.GetImpl());
}

// Handles the messages waiting on this thread before a test looks at the result.
void Pump() { win32::DispatchWaiting(); }

// Coordinates are packed as signed 16-bit values, so a point left of or above the client area
// keeps its negative sign.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<short>(x), static_cast<short>(y)); }

// The shift keys held down, as the thread's keyboard state says, while the
// messages of one key are handled.
class HeldKeys {
 public:
  // Sets the whole thread's keyboard state: the generic and left-hand Shift, Ctrl and Alt are
  // marked down (high bit) or up to match `shift`, and every other key keeps its saved state.
  // GetKeyState then reports them while the key's messages are handled.
  explicit HeldKeys(TShiftState shift) {
    ::GetKeyboardState(saved_);
    BYTE state[256];
    std::memcpy(state, saved_, sizeof state);
    const auto hold = [&state](int key, bool down) { state[key] = down ? 0x80 : 0; };
    hold(VK_SHIFT, (shift & ssShift) != 0);
    hold(VK_LSHIFT, (shift & ssShift) != 0);
    hold(VK_CONTROL, (shift & ssCtrl) != 0);
    hold(VK_LCONTROL, (shift & ssCtrl) != 0);
    hold(VK_MENU, (shift & ssAlt) != 0);
    hold(VK_LMENU, (shift & ssAlt) != 0);
    ::SetKeyboardState(state);
  }
  // Puts back the keyboard state as it was before this object was made.
  ~HeldKeys() { ::SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256] = {};
};

// The middle of body row `row`, in the list view's client area, scrolled into view.
POINT OnRow(TStringGrid& grid, int row) {
  // A grid row is turned into a list item index by subtracting the header rows. The item is
  // scrolled into view first, so its rectangle lies in the client area.
  win32::StringGridImpl& view = View(grid);
  const HWND window = view.Handle();
  ::SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row - TStringGrid::kFixedRows),
                 FALSE);
  RECT item{};
  // For LVM_GETITEMRECT, `left` on input says which rectangle to return: here the whole item.
  item.left = LVIR_BOUNDS;
  ::SendMessageW(window, LVM_GETITEMRECT, static_cast<WPARAM>(row - TStringGrid::kFixedRows),
                 reinterpret_cast<LPARAM>(&item));
  RECT client{};
  ::GetClientRect(window, &client);
  // x is the middle of the client area and y is the middle of the item. For example, an item from
  // 40 to 58 gives y 49.
  return {client.right / 2, (item.top + item.bottom) / 2};
}

// `pos`, in the toolkit's pixels from the control's outer top left corner,
// on the screen.
POINT OnScreen(HWND window, TPoint pos) {
  // The window rectangle includes the frame, so `pos` counts from the outer corner. With a scale
  // of 1, outer.left 200 and pos.X 10 give x 210.
  RECT outer{};
  ::GetWindowRect(window, &outer);
  return {outer.left + win32::Scale(window, pos.X), outer.top + win32::Scale(window, pos.Y)};
}

// Whether the window system would deliver the mouse to `window`.
bool TakesInput(HWND window) {
  // A disabled window, or any disabled ancestor, gets no mouse input.
  for (HWND w = window; w != nullptr; w = ::GetParent(w)) {
    if (!::IsWindowEnabled(w)) return false;
  }
  return true;
}

// A click of `down`/`up` at `at` in `window`'s client area: the release
// waits in the queue, where a control that tracks the mouse after the
// press (a list view) looks for it.
void ClickIn(HWND window, POINT at, UINT down, UINT up, WPARAM buttons) {
  if (!TakesInput(window)) return;
  // The pointer where the click is: a control may ask the system where the
  // mouse was when the release came.
  POINT screen = at;
  ::ClientToScreen(window, &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessageW(window, up, 0, At(at.x, at.y));
  ::SendMessageW(window, down, buttons, At(at.x, at.y));
  // Handles the queued release and whatever the press caused.
  Pump();
}

}  // namespace

// Nothing to set up on Win32; the windows are real ones.
void UseHeadlessPlatform() {}

void ProcessEvents() { Pump(); }

// Keeps handling messages until the time is up, sleeping between rounds until input arrives or for
// at most 10 ms. A wait of 0 or less pumps once.
void Wait(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    Pump();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    ::MsgWaitForMultipleObjects(
        0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 10)), QS_ALLINPUT);
  }
}

// Invalidates the form and every child and paints them before returning.
void PaintNow(TForm& form) {
  ::RedrawWindow(WindowOf(form), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Reports whether the form is visible once its messages have run.
bool ShowAndWait(TForm& form) {
  form.Show();
  Pump();
  return ::IsWindowVisible(WindowOf(form)) != FALSE;
}

// The system may refuse to bring a window to the foreground, so success is checked with
// GetActiveWindow afterwards.
bool Activate(TForm& form) {
  const HWND window = WindowOf(form);
  ::SetForegroundWindow(window);
  ::SetActiveWindow(window);
  Pump();
  return ::GetActiveWindow() == window;
}

// Clicks the middle of the button's client area.
void Click(TButton& button) {
  const HWND window = WindowOf(button);
  RECT r{};
  ::GetClientRect(window, &r);
  ClickIn(window, {r.right / 2, r.bottom / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

// The key goes to the focused window, or to the active window when nothing has focus; if neither
// exists, nothing is sent.
void PressKey(Key pressed, TShiftState shift) {
  const HWND target = ::GetFocus() != nullptr ? ::GetFocus() : ::GetActiveWindow();
  if (target == nullptr) return;
  HeldKeys held(shift);
  const WORD key = win32::VirtualOf(pressed);
  // F10 and the keys held with Alt are the system's keys.
  const bool system = (shift & ssAlt) != 0 || key == VK_F10;
  // The scan code sits in bits 16 to 23 of lParam, and the repeat count of 1 in the low bits.
  const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  ::PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key,
                 static_cast<LPARAM>(1 | (scan << 16)));
  Pump();
  // Handling the key down may move the focus, so the release goes to whichever window has focus
  // now.
  const HWND up = ::GetFocus() != nullptr ? ::GetFocus() : target;
  ::PostMessageW(up, system ? WM_SYSKEYUP : WM_KEYUP, key,
                 static_cast<LPARAM>(1 | (scan << 16) | (1U << 30) | (1U << 31)));
  Pump();
}

// Posts each byte of the text as one WM_CHAR, the byte taken as 0 to 255, so a byte above 127
// arrives as its own character. Focus is read again before each byte, and typing stops once no
// window has it.
void TypeText(std::string_view text) {
  for (const char c : text) {
    const HWND target = ::GetFocus();
    if (target == nullptr) return;
    ::PostMessageW(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    Pump();
  }
}

// Clicks the direct child under `pos` if there is one, otherwise the control's own window.
// ChildWindowFromPointEx also gives the window itself for a point on it but not on a child, and
// null for a point outside it.
void ClickAt(TControl& control, TPoint pos) {
  const HWND window = WindowOf(control);
  POINT at = OnScreen(window, pos);
  HWND target = window;
  if (HWND child = ::ChildWindowFromPointEx(
          window,
          [&] {
            POINT p = at;
            ::ScreenToClient(window, &p);
            return p;
          }(),
          CWP_SKIPINVISIBLE);
      child != nullptr) {
    target = child;
  }
  ::ScreenToClient(target, &at);
  ClickIn(target, at, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

// WM_MOUSEWHEEL carries the delta in the high word of wParam and screen coordinates in lParam,
// which is why `at` is sent unconverted.
void Wheel(TControl& control, TPoint pos, int delta, TShiftState shift) {
  const HWND window = WindowOf(control);
  POINT at = OnScreen(window, pos);
  // The wheel goes to the window under the pointer, as Windows sends it.
  POINT inside = at;
  ::ScreenToClient(window, &inside);
  HWND target = ::ChildWindowFromPointEx(window, inside, CWP_SKIPINVISIBLE);
  if (target == nullptr) target = window;
  HeldKeys held(shift);
  WORD keys = 0;
  if ((shift & ssCtrl) != 0) keys |= MK_CONTROL;
  if ((shift & ssShift) != 0) keys |= MK_SHIFT;
  ::SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<short>(delta)),
                 At(at.x, at.y));
  Pump();
}

// The second press always goes to the control's own window, with the point in its client
// coordinates.
void DoubleClickAt(TControl& control, TPoint pos) {
  // A click and then the second press, as the window system sends them.
  ClickAt(control, pos);
  const HWND window = WindowOf(control);
  POINT at = OnScreen(window, pos);
  ::ScreenToClient(window, &at);
  ClickIn(window, at, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON);
}

void ClickRow(TStringGrid& grid, int row) {
  ClickIn(WindowOf(grid), OnRow(grid, row), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void RightClickRow(TStringGrid& grid, int row) {
  ClickIn(WindowOf(grid), OnRow(grid, row), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
}

// Four moves, each SM_CXDRAG + 1 pixels further right, carry the pointer past the drag threshold;
// with SM_CXDRAG 4 they land at +5, +10, +15 and +20. The moves and the release are posted before
// the press is sent, so they wait in the queue while the list view tracks the mouse.
void DragRow(TStringGrid& grid, int row) {
  const HWND window = WindowOf(grid);
  const POINT from = OnRow(grid, row);
  const int step = ::GetSystemMetrics(SM_CXDRAG) + 1;
  for (int i = 1; i <= 4; ++i) {
    ::PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(from.x + i * step, from.y));
  }
  ::PostMessageW(window, WM_LBUTTONUP, 0, At(from.x + 60, from.y));
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
  Pump();
}

// Builds a DROPFILES block: the header, then each name ending in a null, then one more null to end
// the list. For "a" and "bc" that is "a\0bc\0\0", 6 wide characters after the header. Returns
// whether the form reports that it took the drop.
bool DropFiles(TForm& form, const std::vector<std::string>& files, TPoint pos) {
  const HWND window = WindowOf(form);
  std::wstring names;
  for (const std::string& file : files) {
    names += win32::Widen(file);
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // pFiles is the offset of the name list from the start of the block.
  drop->pFiles = sizeof(DROPFILES);
  // The drop point is the form position in the window's pixels.
  drop->pt = {win32::Scale(window, pos.X), win32::Scale(window, pos.Y)};
  drop->fNC = FALSE;
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  // Only a form that accepts files gets them.
  if ((::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) {
    ::GlobalFree(memory);
    return false;
  }
  // The form releases the memory once it has read it.
  ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  Pump();
  // dropTaken is read from the form's implementation; a window with no form implementation counts
  // as not taken.
  const win32::FormImpl* impl = win32::FormOf(window);
  return impl != nullptr && impl->dropTaken;
}

bool CloseByUser(TForm& form) {
  const HWND window = WindowOf(form);
  ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  return ::IsWindowVisible(window) == FALSE;
}

namespace {

// The window being counted, and the count; hooks take no context of their own.
HWND g_counted = nullptr;
int g_messages = 0;

bool Counted(HWND window) {
  // A message counts if it goes to the counted window or to any of its descendants.
  return window != nullptr && (window == g_counted || ::IsChild(g_counted, window));
}

// A WM_NOTIFY sent by a counted window to another window, such as its parent, is counted too.
void CountMessage(HWND window, UINT message, LPARAM lParam) {
  if (Counted(window)) {
    ++g_messages;
  } else if (message == WM_NOTIFY && lParam != 0 &&
             Counted(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom)) {
    ++g_messages;
  }
}

// The WH_CALLWNDPROC hook sees the messages sent to a window procedure.
LRESULT CALLBACK CountSent(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    CountMessage(sent->hwnd, sent->message, sent->lParam);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CountPosted(int code, WPARAM wParam, LPARAM lParam) {
  // The WH_GETMESSAGE hook counts a posted message only when it is taken off the queue, so a
  // message that is only peeked at is not counted.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const auto* posted = reinterpret_cast<const MSG*>(lParam);
    CountMessage(posted->hwnd, posted->message, posted->lParam);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Both hooks cover only this thread. They stay in place while the action runs and while its
// messages are handled, and are then removed.
int CountMessages(TControl& control, const std::function<void()>& action) {
  g_counted = WindowOf(control);
  g_messages = 0;
  const DWORD thread = ::GetCurrentThreadId();
  const HHOOK sent = ::SetWindowsHookExW(WH_CALLWNDPROC, CountSent, nullptr, thread);
  const HHOOK posted = ::SetWindowsHookExW(WH_GETMESSAGE, CountPosted, nullptr, thread);
  action();
  Pump();
  if (posted != nullptr) ::UnhookWindowsHookEx(posted);
  if (sent != nullptr) ::UnhookWindowsHookEx(sent);
  g_counted = nullptr;
  return g_messages;
}

// Null when nothing has focus or the focused window is not a toolkit TWinControl.
TWinControl* FocusedControl() { return dynamic_cast<TWinControl*>(win32::ControlOf(::GetFocus())); }

namespace {

// Walks the children in z-order and skips hidden ones along with their children. A
// WS_EX_CONTROLPARENT container is not a stop itself; its children are collected in its place. A
// control found twice is added only once.
void CollectTabStops(HWND parent, HWND form, std::vector<TWinControl*>& chain) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    if ((style & WS_VISIBLE) == 0) continue;
    if ((::GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0) {
      CollectTabStops(child, form, chain);
      continue;
    }
    if ((style & WS_TABSTOP) == 0) continue;
    auto* control = dynamic_cast<TWinControl*>(win32::ControlOf(child));
    if (control != nullptr && std::find(chain.begin(), chain.end(), control) == chain.end()) {
      chain.push_back(control);
    }
  }
}

}  // namespace

// The form's tab stops in the order the walk finds them.
std::vector<TWinControl*> TabChain(TForm& form) {
  std::vector<TWinControl*> chain;
  CollectTabStops(WindowOf(form), WindowOf(form), chain);
  return chain;
}

TControl* ControlAt(TForm& form, TPoint pos) {
  const HWND window = WindowOf(form);
  // The form position is converted to the form's pixels and used as client coordinates.
  POINT at{win32::Scale(window, pos.X), win32::Scale(window, pos.Y)};
  const HWND child = ::ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
  // Only direct children are found; a point on the form itself, or outside it, gives null.
  if (child == nullptr || child == window) return nullptr;
  return win32::ControlOf(child);
}

// Any header row reads the header control's item for the column; body rows read the list view's
// subitem. Text longer than the 1023-character buffer is cut short.
std::string ShownCell(TStringGrid& grid, int col, int row) {
  // What the window shows once the loop has run.
  Pump();
  const HWND window = WindowOf(grid);
  wchar_t text[1024] = {};
  if (row < TStringGrid::kFixedRows) {
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 1024;
    ::SendMessageW(View(grid).Header(), HDM_GETITEMW, static_cast<WPARAM>(col),
                   reinterpret_cast<LPARAM>(&item));
    return win32::Narrow(text);
  }
  LVITEMW item{};
  item.iSubItem = col;
  item.pszText = text;
  item.cchTextMax = 1024;
  ::SendMessageW(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(row - TStringGrid::kFixedRows),
                 reinterpret_cast<LPARAM>(&item));
  return win32::Narrow(text);
}

// A mouse move over the point lets the control set up its tooltip. The thread's top-level windows
// are then searched for a tooltip whose first tool belongs to the control. Gives an empty string
// if there is none.
std::string ToolTipAt(TControl& control, TPoint pos) {
  const HWND window = WindowOf(control);
  POINT at = OnScreen(window, pos);
  ::ScreenToClient(window, &at);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, At(at.x, at.y));
  Pump();
  // The tooltip whose tool is the control: a popup's owner is its window's form.
  struct Search {
    HWND tool;
    std::string text;
  } search{window, {}};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND candidate, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[32] = {};
        ::GetClassNameW(candidate, name, 32);
        if (std::wstring_view(name) != TOOLTIPS_CLASSW) return TRUE;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTM_ENUMTOOLSW with index 0 reads only the first tool of each tooltip.
        if (::SendMessageW(candidate, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) ==
                FALSE ||
            tool.hwnd != s->tool) {
          return TRUE;
        }
        wchar_t text[1024] = {};
        tool.lpszText = text;
        ::SendMessageW(candidate, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
        s->text = win32::Narrow(text);
        // Returning FALSE stops the search at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.text;
}

// lfHeight may be negative (character height) or positive (cell height). Its size is taken either
// way and converted back to toolkit pixels. The low two bits of lfPitchAndFamily give the pitch. A
// window with no font, or a font that can't be read, gives a default TShownFont.
TShownFont ShownFont(TControl& control) {
  const HWND window = WindowOf(control);
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW logical{};
  if (font == nullptr || ::GetObjectW(font, sizeof logical, &logical) == 0) return {};
  return {win32::Narrow(logical.lfFaceName),
          win32::Unscale(window, logical.lfHeight < 0 ? -logical.lfHeight : logical.lfHeight),
          (logical.lfPitchAndFamily & 0x3) == FIXED_PITCH};
}

bool IsResizable(TForm& form) {
  return (::GetWindowLongW(WindowOf(form), GWL_STYLE) & WS_THICKFRAME) != 0;
}

bool HasMinimizeButton(TForm& form) {
  return (::GetWindowLongW(WindowOf(form), GWL_STYLE) & WS_MINIMIZEBOX) != 0;
}

bool HasMaximizeButton(TForm& form) {
  return (::GetWindowLongW(WindowOf(form), GWL_STYLE) & WS_MAXIMIZEBOX) != 0;
}

// True for a small icon set on the window, which ICON_SMALL2 can derive from a big one, or for an
// icon on the window class.
bool HasIcon(TForm& form) {
  const HWND window = WindowOf(form);
  return ::SendMessageW(window, WM_GETICON, ICON_SMALL2, 0) != 0 ||
         ::GetClassLongPtrW(window, GCLP_HICON) != 0;
}

// Titles of this thread's visible top-level windows, in the order the system lists them.
std::vector<std::string> WindowTitles() {
  std::vector<std::string> titles;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (::IsWindowVisible(window)) {
          reinterpret_cast<std::vector<std::string>*>(data)->push_back(win32::WindowText(window));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&titles));
  return titles;
}

bool ModalShown() {
  bool shown = false;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (!::IsWindowVisible(window)) return TRUE;
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        // A dialog or a box, or a window whose owner waits for it.
        const HWND owner = ::GetWindow(window, GW_OWNER);
        // Stops at the first match.
        if (std::wstring_view(name) == L"#32770" ||
            (owner != nullptr && ::IsWindowEnabled(owner) == FALSE)) {
          *reinterpret_cast<bool*>(data) = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

namespace {

// Points at the result list only while CloseModalsShownBy runs, so the hook does nothing at any
// other time.
std::vector<TShownModal>* g_shown = nullptr;
std::vector<HWND> g_opening;

// Once a modal window's own message loop runs: it is on the screen.
void CALLBACK CloseOpened(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  for (const HWND modal : g_opening) {
    if (!::IsWindow(modal) || !::IsWindowVisible(modal)) continue;
    RECT frame{};
    ::GetWindowRect(modal, &frame);
    g_shown->push_back(
        {win32::WindowText(modal), {frame.left, frame.top, frame.right, frame.bottom}});
    ::PostMessageW(modal, WM_CLOSE, 0, 0);
  }
  g_opening.clear();
  ::KillTimer(nullptr, timer);
}

LRESULT CALLBACK NoteOpened(int code, WPARAM wParam, LPARAM lParam) {
  // Each window about to be activated that is not a toolkit form is queued and starts a 100 ms
  // timer. A later timer that finds the list already empty just stops itself.
  if (code == HCBT_ACTIVATE && g_shown != nullptr) {
    const auto window = reinterpret_cast<HWND>(wParam);
    if (win32::FormOf(window) == nullptr) {
      g_opening.push_back(window);
      ::SetTimer(nullptr, 0, 100, CloseOpened);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool CanShowModals() { return true; }

// Runs the action with the hook in place and returns every non-form window that was activated and
// closed during it, in the order they were closed.
std::vector<TShownModal> CloseModalsShownBy(const std::function<void()>& action) {
  std::vector<TShownModal> shown;
  g_shown = &shown;
  const HHOOK hook = ::SetWindowsHookExW(WH_CBT, NoteOpened, nullptr, ::GetCurrentThreadId());
  action();
  Pump();
  if (hook != nullptr) ::UnhookWindowsHookEx(hook);
  g_shown = nullptr;
  g_opening.clear();
  return shown;
}

// Prints the whole window, frame and children included, into a 32-bit top-down bitmap the size of
// its outer rectangle. A window of zero size, or a bitmap that can't be made, gives an empty
// picture.
TPicture Grab(TControl& control) {
  Pump();
  const HWND window = WindowOf(control);
  RECT outer{};
  ::GetWindowRect(window, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  TPicture picture;
  if (bitmap != nullptr && bits != nullptr) {
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    ::GdiFlush();
    picture = {width, height, {}};
    picture.Pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
         ++i) {
      // The bitmap holds each pixel as blue, green, red, unused; it is stored as red, green, blue,
      // 255. Bytes 10, 20, 30 become 30, 20, 10, 255.
      picture.Pixels.push_back(pixels[i * 4 + 2]);
      picture.Pixels.push_back(pixels[i * 4 + 1]);
      picture.Pixels.push_back(pixels[i * 4]);
      picture.Pixels.push_back(0xFF);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(dc);
  return picture;
}

TPicture GrabPicture(TImageView& view) {
  Pump();
  return win32::ShownPicture(view);
}

std::vector<std::string> MarkedTexts(TMemo& memo) { return win32::MarkedTexts(memo); }

namespace {

// The start of the selection, from EM_GETSEL's wParam, is taken as the caret.
int Caret(TMemo& memo) {
  DWORD start = 0;
  ::SendMessageW(WindowOf(memo), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

}  // namespace

// Zero-based index of the line holding the caret.
int CaretLine(TMemo& memo) {
  return static_cast<int>(
      ::SendMessageW(WindowOf(memo), EM_LINEFROMCHAR, static_cast<WPARAM>(Caret(memo)), 0));
}

bool CaretInView(TMemo& memo) {
  Pump();
  const HWND window = WindowOf(memo);
  const LRESULT at = ::SendMessageW(window, EM_POSFROMCHAR, static_cast<WPARAM>(Caret(memo)), 0);
  // EM_POSFROMCHAR gives -1 for an index it can't place, which counts as out of view.
  if (at == -1) return false;
  // The coordinates are signed 16-bit values, so a caret above or left of the client area is
  // negative.
  const int x = static_cast<short>(LOWORD(at));
  const int y = static_cast<short>(HIWORD(at));
  RECT format{};
  ::SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return x >= format.left && x < format.right && y >= format.top &&
         y + win32::Scale(window, memo.LineHeight()) <= format.bottom;
}

}  // namespace toolkit::testing
