// TForm on a top-level window: the window, its messages, focus and tab
// order. Its shortcut table, drops and dpi have files of their own.
#include "toolkit/Form.h"

#include <algorithm>
#include <memory>

#include "toolkit/Application.h"
#include "toolkit/Events.h"
#include "toolkit/win32/Win32Form.h"

namespace toolkit {

namespace win32 {

namespace {

constexpr wchar_t kFormClass[] = L"AsrkitForm";
// Added system-menu items get ids from here, 0x10 apart, because WM_SYSCOMMAND's low four bits
// belong to the system. The third item gets 0x0120.
constexpr UINT kFirstSystemMenuCommand = 0x0100;

void RegisterFormClass() {
  // The static's initializer runs once per process, so the class is registered on the first TForm
  // only.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    // Icon resource 1 of the executable, or the stock application icon if there is none.
    wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    if (wc.hIcon == nullptr) wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hIconSm = static_cast<HICON>(::LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    return ::RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

// Every form has a caption and clips its children, so painting the form does not paint over them.
// Only bsSizeable gives a resizing frame.
DWORD FormStyle(TBorderStyle border, TBorderIcons icons) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (icons.biSystemMenu) style |= WS_SYSMENU;
  if (icons.biMinimize) style |= WS_MINIMIZEBOX;
  if (icons.biMaximize) style |= WS_MAXIMIZEBOX;
  if (border == TBorderStyle::bsSizeable) style |= WS_THICKFRAME;
  return style;
}

// EnumChildWindows walks all descendants, not just direct children, and each one redraws with the
// new font.
void SetFontOfChildren(HWND window, HFONT font) {
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(data), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font));
}

}  // namespace

// The registry of live forms, filled by FormImpl's constructor and emptied by its destructor;
// FormOf searches it.
std::vector<FormImpl*>& Forms() {
  static std::vector<FormImpl*> forms;
  return forms;
}

FormImpl::FormImpl(TForm& form, HWND window) : TControl::Impl(form, window), form_(form) {
  Forms().push_back(this);
  // The application's shortcuts work in it too.
  RebuildAccelerators();
}

// Shortcuts and the registry entry go first. The window is destroyed before the font is deleted,
// so no child still draws with a deleted font.
FormImpl::~FormImpl() {
  ForgetShortCuts(*this);
  std::erase(Forms(), this);
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  // The window goes with the base class; its font after it.
  if (::IsWindow(Handle())) ::DestroyWindow(Handle());
  if (font_ != nullptr) ::DeleteObject(font_);
}

FormImpl* FormOf(HWND window) {
  for (FormImpl* form : Forms()) {
    if (form->Handle() == window) return form;
  }
  return nullptr;
}

// A top-level window reports nothing. A control whose top-level window is not one of the
// registered forms is ignored as well.
void FocusGained(HWND control) {
  const HWND root = ::GetAncestor(control, GA_ROOT);
  if (root == control) return;
  if (FormImpl* form = FormOf(root)) form->FocusGained(control);
}

// The form takes ownership of font. The old font is deleted only after every child has switched to
// the new one.
void FormImpl::SetFont(HFONT font) {
  const HFONT old = font_;
  font_ = font;
  SetFontOfChildren(Handle(), font_);
  if (old != nullptr) ::DeleteObject(old);
}

void FormImpl::Activated(bool active) {
  const HWND window = Handle();
  if (!active) {
    // A modal dialog disables the form, which takes the focus away before
    // the form learns that it is no longer active: the control that had
    // it was noted when it got it.
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(window, focus)) lastFocus_ = focus;
    return;
  }
  // On activation, focus goes back to the remembered control if it is still an enabled, visible
  // child. Otherwise it goes to the first tab stop.
  HWND target = lastFocus_;
  if (target == nullptr || !::IsWindow(target) || !::IsChild(window, target) ||
      !::IsWindowEnabled(target) || !::IsWindowVisible(target)) {
    target = ::GetNextDlgTabItem(window, nullptr, FALSE);
  }
  if (target != nullptr) ::SetFocus(target);
}

bool FormImpl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const HWND window = Handle();
  switch (message) {
    case WM_CLOSE: {
      result = 0;
      // CloseQuery can keep the form open; DoClose then chooses what the close does.
      if (!form_.CloseQuery()) return true;
      switch (form_.DoClose()) {
        case caNone:
          return true;
        case caMinimize:
          ::ShowWindow(window, SW_MINIMIZE);
          return true;
        case caHide:
          ::ShowWindow(window, SW_HIDE);
          // Hiding the main form ends the application's message loop.
          if (Application != nullptr && Application->MainForm() == &form_) ::PostQuitMessage(0);
          return true;
        case caFree: {
          ::ShowWindow(window, SW_HIDE);
          if (Application != nullptr && Application->MainForm() == &form_) ::PostQuitMessage(0);
          // Once the close is over: the form's window is still at work here.
          TForm* form = &form_;
          // The weak_ptr expires once this FormImpl is gone, so the posted call does nothing if
          // the form was destroyed in the meantime.
          PostCall(nullptr, [form, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired() && form->Owner() != nullptr) form->Owner()->Destroy(form);
          });
          return true;
        }
      }
      return true;
    }
    case WM_ACTIVATE:
      Activated(LOWORD(wParam) != WA_INACTIVE);
      result = 0;
      // Only activation counts as handled, so default handling does not also set the focus;
      // deactivation still goes to the default.
      return LOWORD(wParam) != WA_INACTIVE;
    case WM_NEXTDLGCTL: {
      // A nonzero LOWORD(lParam) means wParam is the window to focus. Otherwise a nonzero wParam
      // steps back and zero steps forward.
      const HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                              : ::GetNextDlgTabItem(window, ::GetFocus(),
                                                                    wParam != 0 ? TRUE : FALSE);
      if (target != nullptr) ::SetFocus(target);
      result = 0;
      return true;
    }
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(font_);
      return true;
    case WM_COMMAND:
      // Accelerators arrive with 1 in the high word of wParam and no control handle; menu commands
      // have 0.
      if (HIWORD(wParam) == 1 && lParam == 0) {
        // An accelerator: one of the shortcuts.
        RunShortCut(LOWORD(wParam));
        result = 0;
        return true;
      }
      if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // Return and Escape that no control took: nothing to do, as on a form.
        result = 0;
        return true;
      }
      return false;
    case WM_SYSCOMMAND:
      for (const auto& [id, action] : systemMenu) {
        // The system keeps the low four bits of the command, so they are masked off before the ids
        // are compared.
        if ((wParam & 0xFFF0) == id) {
          CallEvent(action);
          result = 0;
          return true;
        }
      }
      return false;
    case WM_DROPFILES:
      DroppedFiles(reinterpret_cast<HDROP>(wParam));
      result = 0;
      return true;
    case WM_SIZE:
      // OnResize is skipped on minimizing.
      if (wParam != SIZE_MINIMIZED) CallEvent(form_.OnResize, &form_);
      return false;
    case WM_DPICHANGED:
      // The new dpi is in the high word, and lParam points at the rectangle the system suggests
      // for it.
      RescaleTo(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace win32

TForm::TForm(TComponent* Owner, std::string Name) : TWinControl(Owner, nullptr, std::move(Name)) {
  win32::RegisterFormClass();
  // The window starts at 320 by 240 pixels where the system places it, and stays hidden until
  // Show.
  const HWND window =
      ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, win32::kFormClass, L"",
                        win32::FormStyle(borderStyle_, borderIcons_), CW_USEDEFAULT, CW_USEDEFAULT,
                        320, 240, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  auto impl = std::make_unique<win32::FormImpl>(*this, window);
  // Until the form names a font of its own: the one the system's dialogs use.
  if (HFONT font = win32::MessageFont(window)) impl->SetFont(font);
  SetImpl(std::move(impl));
}

TForm::~TForm() = default;

std::string TForm::Caption() const { return win32::WindowText(GetImpl().Handle()); }

void TForm::SetCaption(std::string_view caption) {
  ::SetWindowTextW(GetImpl().Handle(), win32::Widen(caption).c_str());
}

int TForm::ClientWidth() const {
  RECT r{};
  ::GetClientRect(GetImpl().Handle(), &r);
  // The client rectangle is in device pixels; Unscale returns the width in the form's own units.
  return win32::Unscale(GetImpl().Handle(), r.right);
}

int TForm::ClientHeight() const {
  RECT r{};
  ::GetClientRect(GetImpl().Handle(), &r);
  return win32::Unscale(GetImpl().Handle(), r.bottom);
}

void TForm::SetClientSize(int width, int height) {
  win32::FormImpl& impl = win32::FormImplOf(*this);
  // The logical size is kept so that ApplyBorder can restore it after a change of frame.
  impl.clientWidth = width;
  impl.clientHeight = height;
  const HWND window = impl.Handle();
  // The client size is scaled to pixels and grown by the frame that the current style has at this
  // dpi; FALSE means there is no menu bar.
  RECT r{0, 0, win32::Scale(window, width), win32::Scale(window, height)};
  ::AdjustWindowRectExForDpi(&r, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)),
                             static_cast<UINT>(win32::DpiOf(window)));
  ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ApplyBorder() {
  const HWND window = GetImpl().Handle();
  // WS_VISIBLE is carried over, so a new style does not hide a shown form.
  const LONG visible = ::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE;
  ::SetWindowLongW(window, GWL_STYLE,
                   static_cast<LONG>(win32::FormStyle(borderStyle_, borderIcons_)) | visible);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  const win32::FormImpl& impl = win32::FormImplOf(*this);
  // The new frame changes the outer size, so a client size that was set is applied again.
  if (impl.clientWidth > 0) SetClientSize(impl.clientWidth, impl.clientHeight);
}

void TForm::ApplyFont() {
  win32::FormImpl& impl = win32::FormImplOf(*this);
  const int dpi = win32::DpiOf(impl.Handle());
  // Points to pixels as the screen has them: 8 points are 11 pixels at 96 dpi.
  const HFONT font =
      ::CreateFontW(-::MulDiv(font_.Size, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, win32::Widen(font_.Name).c_str());
  impl.SetFont(font);
}

void TForm::Show() {
  const HWND window = GetImpl().Handle();
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  ::UpdateWindow(window);
}

TRect TForm::FrameRect() const {
  RECT r{};
  ::GetWindowRect(GetImpl().Handle(), &r);
  // In screen pixels, not unscaled.
  return {r.left, r.top, r.right, r.bottom};
}

void TForm::MoveFrameTo(TPoint pos) {
  ::SetWindowPos(GetImpl().Handle(), nullptr, pos.X, pos.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TForm::WorkArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(GetImpl().Handle(), MONITOR_DEFAULTTONEAREST),
                         &monitor)) {
    // If the monitor's data cannot be read, an empty rectangle is returned.
    return {};
  }
  const RECT& r = monitor.rcWork;
  return {r.left, r.top, r.right, r.bottom};
}

// SendMessageW runs the whole WM_CLOSE path, including CloseQuery and DoClose, before Close
// returns.
void TForm::Close() { ::SendMessageW(GetImpl().Handle(), WM_CLOSE, 0, 0); }

bool TForm::AddSystemMenuItem(std::string_view caption, std::function<void()> action) {
  win32::FormImpl& impl = win32::FormImplOf(*this);
  const HMENU menu = ::GetSystemMenu(impl.Handle(), FALSE);
  if (menu == nullptr) return false;
  // A separator goes only before the first added item.
  if (impl.systemMenu.empty()) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const UINT id = win32::kFirstSystemMenuCommand + 0x10 * static_cast<UINT>(impl.systemMenu.size());
  ::AppendMenuW(menu, MF_STRING, id, win32::Widen(caption).c_str());
  impl.systemMenu.emplace_back(id, std::move(action));
  return true;
}

// Tab follows z-order, so this restacks the children. With A at tab 1, B at tab 0, a label L that
// focuses A, and C with no tab order, the stack from the top is B, L, A, C.
void TForm::TabOrderChanged() {
  // Tab follows the windows' order from the top: within each container the
  // controls with a tab order come first, by it, and the rest lie below them.
  std::function<void(const TWinControl&)> order = [&order](const TWinControl& parent) {
    std::vector<TWinControl*> ordered;
    std::vector<TControl*> rest;
    for (TControl* control : parent.Controls()) {
      auto* windowed = dynamic_cast<TWinControl*>(control);
      // A negative tab order means none; controls without a window of their own always go to rest.
      if (windowed != nullptr && windowed->TabOrder() >= 0) {
        ordered.push_back(windowed);
      } else {
        rest.push_back(control);
      }
    }
    // A stable sort keeps controls with equal tab orders in their Controls order.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    // Each control placed goes directly below the one placed before it, starting from the top.
    HWND after = HWND_TOP;
    const auto place = [&after](TControl& control) {
      const HWND window = control.GetImpl().Handle();
      ::SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = window;
    };
    // A label just before the control its mnemonic focuses.
    const auto named = [](const TControl* label) { return label->GetImpl().focusControl; };
    for (TWinControl* control : ordered) {
      for (TControl* label : rest) {
        if (named(label) == control) place(*label);
      }
      place(*control);
    }
    for (TControl* control : rest) {
      const TWinControl* target = named(control);
      // Labels whose target has a tab order were already placed just above it, so only the others
      // are placed here.
      if (target == nullptr || std::find(ordered.begin(), ordered.end(), target) == ordered.end()) {
        place(*control);
      }
    }
    // Only controls with a tab order are descended into.
    for (TWinControl* control : ordered) order(*control);
  };
  order(*this);
}

}  // namespace toolkit
