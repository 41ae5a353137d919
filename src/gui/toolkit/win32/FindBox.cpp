// TFindBox on a child window of its own holding a STATIC, an EDIT and a
// small BUTTON that closes it.
#include "toolkit/FindBox.h"

#include "toolkit/Events.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Keys.h"

namespace toolkit {

namespace {

constexpr wchar_t kBoxClass[] = L"AsrkitFindBox";
constexpr COLORREF kNotFound = RGB(0xff, 0xd7, 0xd7);  // as browsers show a search that failed

// The box's own child class, painted with the button-face colour behind the three controls.
const wchar_t* BoxClass() {
  return win32::OwnChildClass(kBoxClass, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

// Creates the label, the line and the close button as children of the box window. It lays them out
// on WM_SIZE and turns their notifications into TFindBox's events. It paints the line with
// kNotFound while found is false.
class FindBoxImpl : public TControl::Impl {
 public:
  FindBoxImpl(TFindBox& box, HWND window) : Impl(box, window), box_(box) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    label_ = ::CreateWindowExW(0, WC_STATICW, L"Find:", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                               window, nullptr, instance, nullptr);
    line_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                              window, nullptr, instance, nullptr);
    close_ = ::CreateWindowExW(0, WC_BUTTONW, L"\u00d7", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
                               0, 0, 0, window, nullptr, instance, nullptr);
    ::SetWindowSubclass(line_, LineProc, 1, reinterpret_cast<DWORD_PTR>(this));
    // Handed out from WM_CTLCOLOREDIT, so it must live as long as the line can paint; it is
    // deleted in the destructor.
    brush_ = ::CreateSolidBrush(kNotFound);
  }
  ~FindBoxImpl() override {
    // If the line's window is already gone, there is no subclass left to remove.
    if (::IsWindow(line_)) ::RemoveWindowSubclass(line_, LineProc, 1);
    ::DeleteObject(brush_);
  }

  HWND FocusWindow() const override { return line_; }
  HWND Line() const { return line_; }

  // Changed only through TFindBox::SetFound, which repaints the line when the value changes.
  bool found = true;

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        // Returns false so the message still gets its default handling after the layout.
        return false;
      case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == line_ && HIWORD(wParam) == EN_CHANGE) {
          CallEvent(box_.OnChange, &box_);
        } else if (reinterpret_cast<HWND>(lParam) == close_ && HIWORD(wParam) == BN_CLICKED) {
          box_.CloseDialog();
        }
        // Every WM_COMMAND is reported as handled, including those from neither the line nor the
        // button.
        result = 0;
        return true;
      case WM_CTLCOLOREDIT:
        // In every other case the system's usual edit colours apply. SetBkColor colours behind the
        // text, and the returned brush fills the rest of the line.
        if (!found && reinterpret_cast<HWND>(lParam) == line_) {
          ::SetBkColor(reinterpret_cast<HDC>(wParam), kNotFound);
          result = reinterpret_cast<LRESULT>(brush_);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

 private:
  // With unscaled numbers, a box 300 wide and 28 high gives pad 2 and a 24-square button. The line
  // runs from x 34 with width 236, to 270, and the button starts at 274.
  void Layout(int width, int height) {
    const HWND window = Handle();
    const int pad = win32::Scale(window, 2);
    const int labelWidth = win32::Scale(window, 30);
    const int button = height - 2 * pad;
    ::MoveWindow(label_, 2 * pad, pad + win32::Scale(window, 4), labelWidth, button, TRUE);
    ::MoveWindow(line_, 2 * pad + labelWidth, pad, width - labelWidth - button - 5 * pad,
                 height - 2 * pad, TRUE);
    ::MoveWindow(close_, width - button - pad, pad, button, button, TRUE);
  }

  // The line's keys are the box's.
  static LRESULT CALLBACK LineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR data) {
    auto* self = reinterpret_cast<FindBoxImpl*>(data);
    return win32::Guarded([&]() -> LRESULT {
      LRESULT result = 0;
      // Keys that RouteKey takes return its result; everything else goes to the edit's own
      // procedure.
      if (win32::RouteKey(self->box_, self->lineKeys_, window, message, wParam, lParam, result)) {
        return result;
      }
      return ::DefSubclassProc(window, message, wParam, lParam);
    });
  }

  TFindBox& box_;
  HWND label_ = nullptr;
  HWND line_ = nullptr;
  HWND close_ = nullptr;
  HBRUSH brush_ = nullptr;
  win32::KeyRoute lineKeys_;
};

FindBoxImpl& ImplOf(const TFindBox& box) { return static_cast<FindBoxImpl&>(box.GetImpl()); }

}  // namespace

TFindBox::TFindBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  const HWND window =
      win32::CreateChild(BoxClass(), WS_CLIPCHILDREN | WS_BORDER, WS_EX_CONTROLPARENT, Parent);
  ::ShowWindow(window, SW_HIDE);
  SetImpl(std::make_unique<FindBoxImpl>(*this, window));
}

std::string TFindBox::FindText() const { return win32::WindowText(ImplOf(*this).Line()); }

// Brings the box to the top of its siblings and shows it without moving or resizing it. It then
// selects the whole search text, so typing replaces it.
void TFindBox::Execute() {
  const HWND window = GetImpl().Handle();
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  const HWND line = ImplOf(*this).Line();
  ::SetFocus(line);
  ::SendMessageW(line, EM_SETSEL, 0, -1);
}

void TFindBox::CloseDialog() {
  ::ShowWindow(GetImpl().Handle(), SW_HIDE);
  // Reset before the next opening, so the line does not start out coloured as not found.
  SetFound(true);
  CallEvent(OnClose, this);
}

void TFindBox::SetFound(bool found) {
  FindBoxImpl& impl = ImplOf(*this);
  // Repaints only on a change; erasing the line makes it ask for its colours again through
  // WM_CTLCOLOREDIT.
  if (impl.found == found) return;
  impl.found = found;
  ::InvalidateRect(impl.Line(), nullptr, TRUE);
}

bool TFindBox::Found() const { return ImplOf(*this).found; }

}  // namespace toolkit
