// TPaintBox on a window of its own class that paints through GDI, into a
// bitmap first so that a repaint never flickers.
#include "toolkit/PaintBox.h"

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

constexpr wchar_t kPaintBoxClass[] = L"AsrkitPaintBox";

// What it paints follows its size: a new size repaints the whole box.
const wchar_t* PaintBoxClass() {
  return win32::OwnChildClass(kPaintBoxClass, CS_HREDRAW | CS_VREDRAW);
}

// Toolkit pixels to the window's, as the control's place is.
class GdiCanvas : public TCanvas {
 public:
  GdiCanvas(HDC dc, HWND window) : dc_(dc), window_(window) {}

  void FillRect(const TRect& rect, TColor color) override {
    const RECT r{At(rect.Left), At(rect.Top), At(rect.Right), At(rect.Bottom)};
    const HBRUSH brush = ::CreateSolidBrush(Rgb(color));
    ::FillRect(dc_, &r, brush);
    ::DeleteObject(brush);
  }

  void Line(int x1, int y1, int x2, int y2, TColor color) override {
    const HPEN pen = ::CreatePen(PS_SOLID, 1, Rgb(color));
    const HGDIOBJ old = ::SelectObject(dc_, pen);
    ::MoveToEx(dc_, At(x1), At(y1), nullptr);
    ::LineTo(dc_, At(x2), At(y2));
    // GDI leaves the last pixel out.
    ::SetPixelV(dc_, At(x2), At(y2), Rgb(color));
    ::SelectObject(dc_, old);
    ::DeleteObject(pen);
  }

 private:
  static COLORREF Rgb(TColor color) { return RGB(color.Red, color.Green, color.Blue); }
  int At(int pixels) const { return win32::Scale(window_, pixels); }

  HDC dc_;
  HWND window_;
};

class PaintBoxImpl : public TControl::Impl {
 public:
  PaintBoxImpl(TPaintBox& box, HWND window) : Impl(box, window), box_(box) {}

  bool OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    switch (message) {
      case WM_ERASEBKGND:
        result = 1;  // the paint covers it all
        return true;
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = ::BeginPaint(Handle(), &paint);
        PaintInto(dc);
        ::EndPaint(Handle(), &paint);
        result = 0;
        return true;
      }
      case WM_PRINTCLIENT:
        PaintInto(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
      default:
        return false;
    }
  }

 private:
  void PaintInto(HDC target) {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    const HDC dc = ::CreateCompatibleDC(target);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    GdiCanvas canvas(dc, Handle());
    CallEvent(box_.OnPaint, &box_, static_cast<TCanvas&>(canvas));
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }

  TPaintBox& box_;
};

}  // namespace

TPaintBox::TPaintBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<PaintBoxImpl>(*this, win32::CreateChild(PaintBoxClass(), 0, 0, Parent)));
}

void TPaintBox::Invalidate() { ::InvalidateRect(GetImpl().Handle(), nullptr, FALSE); }

}  // namespace toolkit
