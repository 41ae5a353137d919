// TControl and TWinControl on windows, and what every control of the
// backend shares: the subclass that routes messages, texts, dpi, fonts and
// posted calls.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "toolkit/Exception.h"
#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Form.h"
#include "toolkit/win32/Win32Keys.h"

namespace toolkit {

namespace {

// Pairs with SubclassProc: both together name the subclass to add or remove.
constexpr UINT_PTR kSubclassId = 1;
// Marks a window with its control.
constexpr wchar_t kControlProperty[] = L"asrkit.control";

// The child control that sent a notification to its parent, if it is one of ours.
TControl::Impl* Sender(UINT message, LPARAM lParam, HWND parent) {
  switch (message) {
    case WM_COMMAND:
      // lParam is the child's window, and 0 for menu and accelerator commands, which have no
      // sender.
      return lParam != 0 ? win32::ImplOf(reinterpret_cast<HWND>(lParam)) : nullptr;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (TControl::Impl* impl = win32::ImplOf(header->hwndFrom)) return impl;
      // A list view's header speaks for the list view.
      return win32::ImplOf(::GetParent(header->hwndFrom));
    }
    case WM_DRAWITEM:
      // The item's own window is in the structure.
      return win32::ImplOf(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem);
    case WM_MEASUREITEM:
      // Only the child's id comes with WM_MEASUREITEM, so the child is found by id among the
      // parent's children; CreateChild gives each child its own id.
      return win32::ImplOf(::GetDlgItem(
          parent, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID)));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Colour and scroll messages name the child in lParam, or nothing when it is 0.
      return lParam != 0 ? win32::ImplOf(reinterpret_cast<HWND>(lParam)) : nullptr;
    default:
      return nullptr;
  }
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR /*id*/, DWORD_PTR data) {
  auto* impl = reinterpret_cast<TControl::Impl*>(data);
  if (message == WM_NCDESTROY) {
    ::RemovePropW(window, kControlProperty);
    ::RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  // Focus is recorded first, whatever handles the message afterwards.
  if (message == WM_SETFOCUS) win32::FocusGained(window);
  return win32::Guarded([&]() -> LRESULT {
    LRESULT result = 0;
    TControl::Impl* sender = Sender(message, lParam, window);
    // A notification from one of our children goes first to that child's OnNotify; a window's
    // messages never reach its own OnNotify this way.
    if (sender != nullptr && sender != impl && sender->OnNotify(message, wParam, lParam, result)) {
      return result;
    }
    if (message == WM_GETDLGCODE || (message >= WM_KEYFIRST && message <= WM_KEYLAST)) {
      // Key messages, and the question which keys the control wants, go through the windowed
      // control's key route.
      auto* windowed = dynamic_cast<TWinControl*>(&impl->Control());
      if (windowed != nullptr &&
          win32::RouteKey(*windowed, impl->keyRoute, window, message, wParam, lParam, result)) {
        return result;
      }
    }
    // Then the control's own handling, and last the window's default.
    if (impl->OnMessage(message, wParam, lParam, result)) return result;
    return ::DefSubclassProc(window, message, wParam, lParam);
  });
}

struct PostedCall {
  // Names the object the call belongs to, so that CancelCalls can drop it.
  const void* owner;
  std::function<void()> call;
};

std::map<std::uint64_t, PostedCall>& PostedCalls() {
  // Built on its first use.
  static std::map<std::uint64_t, PostedCall> calls;
  return calls;
}

// A private message number, past WM_APP.
constexpr UINT kRunCall = WM_APP + 1;

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    return win32::Guarded([&]() -> LRESULT {
      auto& calls = PostedCalls();
      const auto found = calls.find(static_cast<std::uint64_t>(wParam));
      // A call cancelled after posting is no longer found, and its message does nothing.
      if (found == calls.end()) return 0;
      // Moved out and erased before it runs, so the call can post or cancel calls without touching
      // its own entry.
      std::function<void()> call = std::move(found->second.call);
      calls.erase(found);
      call();
      return 0;
    });
  }
  if (message == WM_TIMER) {
    return win32::Guarded([&]() -> LRESULT {
      // The timer's id comes in wParam.
      win32::RunTimer(wParam);
      return 0;
    });
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TControl::Impl::Impl(TControl& control, HWND window) : control_(control), window_(window) {
  // A window that could not be made is an error, so a live Impl always has a window.
  if (window_ == nullptr) throw Exception("The window of " + control.Name() + " could not be made");
  ::SetWindowSubclass(window_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  ::SetPropW(window_, kControlProperty, this);
}

TControl::Impl::~Impl() {
  // Calls posted for the control are dropped, so none runs after it is gone.
  win32::CancelCalls(&control_);
  // The window may already be gone, for example with its parent.
  if (window_ != nullptr && ::IsWindow(window_)) {
    ::RemovePropW(window_, kControlProperty);
    ::RemoveWindowSubclass(window_, SubclassProc, kSubclassId);
    ::DestroyWindow(window_);
  }
}

bool TControl::Impl::OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                               LRESULT& /*result*/) {
  return false;
}

bool TControl::Impl::OnNotify(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                              LRESULT& /*result*/) {
  return false;
}

void TControl::ImplDeleter::operator()(Impl* impl) const { std::default_delete<Impl>()(impl); }

// Ownership passes to impl_, which deletes through ImplDeleter.
void TControl::SetImpl(std::unique_ptr<Impl> impl) { impl_.reset(impl.release()); }

namespace {

// The control's outer rectangle in its parent's client area (a form's:
// on the screen), in the window's own pixels.
RECT PlaceOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  // Only a child window is mapped into its parent; a top-level window stays in screen coordinates.
  if (HWND parent = ::GetParent(window);
      parent != nullptr && (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

}  // namespace

TRect TControl::BoundsRect() const {
  const HWND window = GetImpl().Handle();
  const RECT r = PlaceOf(window);
  // Device pixels back to 96-dpi units, as left, top, width and height.
  return Bounds(win32::Unscale(window, r.left), win32::Unscale(window, r.top),
                win32::Unscale(window, r.right - r.left), win32::Unscale(window, r.bottom - r.top));
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  Impl& impl = GetImpl();
  // The bounds as given, in 96-dpi units, before scaling.
  impl.logical = Bounds(Left, Top, Width, Height);
  impl.hasLogical = true;
  const HWND window = impl.Handle();
  ::SetWindowPos(window, nullptr, win32::Scale(window, Left), win32::Scale(window, Top),
                 win32::Scale(window, Width), win32::Scale(window, Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts a new window in place of the old one, with its font, enabled state, place, visibility,
// place in Tab's order and focus.
void TControl::Impl::ReplaceWindow(HWND window) {
  if (window == nullptr) throw Exception("The window of " + control_.Name() + " could not be made");
  const HWND old = window_;
  const RECT place = PlaceOf(old);
  // Read before the old window is destroyed, which takes the focus with it.
  const bool focused = ::GetFocus() == old;
  ::SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(old, WM_GETFONT, 0, 0)),
                 FALSE);
  ::EnableWindow(window, ::IsWindowEnabled(old));
  // Just below the old window: the same place in Tab's order.
  ::SetWindowPos(
      window, old, place.left, place.top, place.right - place.left, place.bottom - place.top,
      SWP_NOACTIVATE |
          ((::GetWindowLongW(old, GWL_STYLE) & WS_VISIBLE) != 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  ::RemovePropW(old, kControlProperty);
  ::RemoveWindowSubclass(old, SubclassProc, kSubclassId);
  ::DestroyWindow(old);
  // From here on the Impl and its control stand for the new window.
  window_ = window;
  ::SetWindowSubclass(window_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  ::SetPropW(window_, kControlProperty, this);
  if (focused) ::SetFocus(window_);
}

TSize TControl::PreferredSize() const {
  // A control's own preferred size wins.
  if (const std::optional<TSize> preferred = GetImpl().Preferred()) return *preferred;
  const HWND window = GetImpl().Handle();
  // A button knows its own; for the rest, the text in the control's font.
  SIZE ideal{};
  // Class names longer than 31 characters are cut, and then match none of the names below.
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  // A BUTTON that cannot answer BCM_GETIDEALSIZE falls through to measuring its text.
  if (std::wstring_view(name) == WC_BUTTONW &&
      ::SendMessageW(window, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) != FALSE) {
    return {win32::Unscale(window, ideal.cx), win32::Unscale(window, ideal.cy)};
  }
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // Cut to the characters actually copied.
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  const HDC dc = ::GetDC(window);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  // A label with a mnemonic shows its "&" as the underline, not as a character.
  const bool mnemonic = std::wstring_view(name) == WC_STATICW &&
                        (::GetWindowLongW(window, GWL_STYLE) & SS_NOPREFIX) == 0;
  ::DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r,
              DT_CALCRECT | (mnemonic ? 0U : static_cast<UINT>(DT_NOPREFIX)));
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // Device pixels back to 96-dpi units.
  return {win32::Unscale(window, r.right), win32::Unscale(window, r.bottom)};
}

bool TControl::Enabled() const { return ::IsWindowEnabled(GetImpl().Handle()) != FALSE; }

void TControl::SetEnabled(bool enabled) {
  const HWND window = GetImpl().Handle();
  // A control that loses the focus by going grey hands it on, as dialogs do.
  if (!enabled && ::GetFocus() == window) {
    if (HWND root = ::GetAncestor(window, GA_ROOT)) {
      ::SendMessageW(root, WM_NEXTDLGCTL, 0, FALSE);
    }
  }
  ::EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TControl::Visible() const { return ::IsWindowVisible(GetImpl().Handle()) != FALSE; }

// SW_SHOWNA shows without activating the window.
void TControl::SetVisible(bool visible) {
  ::ShowWindow(GetImpl().Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

TPoint TControl::ClientToScreen(TPoint point) const {
  const HWND window = GetImpl().Handle();
  // The point comes in 96-dpi units and is scaled first.
  POINT p{win32::Scale(window, point.X), win32::Scale(window, point.Y)};
  // A form's point is in its client area; any other control's is from the top-left of its outer
  // rectangle.
  if (dynamic_cast<const TForm*>(this) != nullptr) {
    ::ClientToScreen(window, &p);
  } else {
    RECT r{};
    ::GetWindowRect(window, &r);
    p.x += r.left;
    p.y += r.top;
  }
  return {p.x, p.y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  const HWND window = GetImpl().Handle();
  // Screen points are device pixels; only the result is turned into 96-dpi units.
  POINT p{point.X, point.Y};
  if (dynamic_cast<const TForm*>(this) != nullptr) {
    ::ScreenToClient(window, &p);
  } else {
    RECT r{};
    ::GetWindowRect(window, &r);
    p.x -= r.left;
    p.y -= r.top;
  }
  return {win32::Unscale(window, p.x), win32::Unscale(window, p.y)};
}

bool TWinControl::Focused() const {
  const HWND focus = ::GetFocus();
  const HWND window = GetImpl().Handle();
  // True when the focus is on the control itself or any window inside it.
  return focus != nullptr && (focus == window || ::IsChild(window, focus));
}

void TWinControl::SetFocus() { ::SetFocus(GetImpl().FocusWindow()); }

namespace win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call only sizes the result, the second converts; a size of 0 from a failure gives an
  // empty string.
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  // The first call only sizes the result, the second converts; a size of 0 from a failure gives an
  // empty string.
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

std::string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  // GetWindowTextLengthW can give more than is then copied, so the text is cut to what was copied.
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Narrow(text);
}

HWND ContainerOf(TWinControl* parent) {
  return parent == nullptr ? nullptr : parent->GetImpl().Handle();
}

TControl::Impl* ImplOf(HWND window) {
  if (window == nullptr) return nullptr;
  // nullptr for a window without the property: one that no control of this toolkit owns.
  return static_cast<TControl::Impl*>(::GetPropW(window, kControlProperty));
}

TControl* ControlOf(HWND window) {
  // Climbs from the window through its parents to the first one with a control.
  for (; window != nullptr; window = ::GetParent(window)) {
    if (TControl::Impl* impl = ImplOf(window)) return &impl->Control();
    // Stops at the top-level window, so the walk never leaves it for its owner.
    if ((::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return nullptr;
}

HWND CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, TWinControl* parent,
                 std::wstring_view text) {
  // Ids start at 100 and grow with each child window made; WM_MEASUREITEM finds a child by this
  // id.
  static int nextId = 100;
  const HWND container = ContainerOf(parent);
  const std::wstring caption(text);
  // Made with no size; the control is placed later through SetBounds.
  const HWND window = ::CreateWindowExW(
      exStyle, windowClass, caption.c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
      0, 0, container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
      ::GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr) {
    // The new child takes the font of its container's top-level window.
    if (HFONT font = FontOf(container)) {
      ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  return window;
}

int DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : 0;
  // 96 dpi when there is no window or no dpi is known for it.
  return dpi != 0 ? static_cast<int>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

int Scale(HWND window, int pixels) {
  // MulDiv rounds: 100 at 144 dpi gives 150, and Unscale turns 150 back into 100.
  return ::MulDiv(pixels, DpiOf(window), USER_DEFAULT_SCREEN_DPI);
}

int Unscale(HWND window, int pixels) {
  return ::MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, DpiOf(window));
}

HFONT FontOf(HWND window) {
  if (window == nullptr) return nullptr;
  return reinterpret_cast<HFONT>(::SendMessageW(::GetAncestor(window, GA_ROOT), WM_GETFONT, 0, 0));
}

const wchar_t* OwnChildClass(const wchar_t* name, UINT style, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Registered by the first child of its kind; later ones find it.
  if (::GetClassInfoExW(instance, name, &wc) != 0) return name;
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
  return name;
}

HWND MessageWindow() {
  // Made on the first call: a message-only window that runs posted calls and timers and opens the
  // clipboard.
  static HWND window = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MessageWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AsrkitMessages";
    ::RegisterClassExW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
  }();
  return window;
}

void PostCall(const void* owner, std::function<void()> call) {
  static std::uint64_t next = 0;
  // Ids start at 1 and are not reused; the id travels as wParam to find the call.
  const std::uint64_t id = ++next;
  PostedCalls()[id] = {owner, std::move(call)};
  ::PostMessageW(MessageWindow(), kRunCall, static_cast<WPARAM>(id), 0);
}

void CancelCalls(const void* owner) {
  // Every call still waiting for this owner goes; its message then finds nothing.
  std::erase_if(PostedCalls(), [owner](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace win32
}  // namespace toolkit
