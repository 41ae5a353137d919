// TImageView on a window of its own class with scroll bars. It blends the
// picture over the checkerboard itself, only for the pixels a paint asks
// for, so that a large picture zoomed far in costs no more to paint than
// the window shows.
#include "toolkit/ImageView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32ImageView.h"

namespace toolkit {

namespace {

// The class is registered through OwnChildClass under this name.
constexpr wchar_t kImageViewClass[] = L"AsrkitImageView";
constexpr int kScrollLine = 16;  // toolkit pixels an arrow of a scroll bar moves

const wchar_t* ImageViewClass() { return win32::OwnChildClass(kImageViewClass); }

// `picture` scaled down to `width` x `height` by the mean of the pixels
// under each, weighted by their alpha so that clear pixels lend no colour.
TPicture Smoothed(const TPicture& picture, int width, int height) {
  // Four bytes per pixel, in the same order as TPicture's pixels.
  TPicture out{width, height, {}};
  out.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    // Each output row averages source rows [top, bottom), at least one row wide; a picture 10 high
    // squeezed to 4 gives the row ranges 0–2, 2–5, 5–7 and 7–10. The products are taken in long
    // long so that they cannot overflow int.
    const int top = static_cast<int>(static_cast<long long>(y) * picture.Height / height);
    const int bottom = std::max(
        top + 1, static_cast<int>(static_cast<long long>(y + 1) * picture.Height / height));
    for (int x = 0; x < width; ++x) {
      const int left = static_cast<int>(static_cast<long long>(x) * picture.Width / width);
      const int right = std::max(
          left + 1, static_cast<int>(static_cast<long long>(x + 1) * picture.Width / width));
      // Colour sums are weighted by alpha and kept in 64 bits, since a large block can hold many
      // pixels.
      std::uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
      for (int sy = top; sy < bottom; ++sy) {
        for (int sx = left; sx < right; ++sx) {
          const TRgba p = picture.Pixel(sx, sy);
          r += std::uint64_t{p.R} * p.A;
          g += std::uint64_t{p.G} * p.A;
          b += std::uint64_t{p.B} * p.A;
          a += p.A;
          ++count;
        }
      }
      std::uint8_t* at =
          out.Pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                                  4;
      // The division by the alpha sum is rounded, and a fully clear block gets colour 0. A red
      // pixel of alpha 255 next to a clear one gives red 255 and alpha (255 + 1) / 2 = 128.
      at[0] = static_cast<std::uint8_t>(a > 0 ? (r + a / 2) / a : 0);
      at[1] = static_cast<std::uint8_t>(a > 0 ? (g + a / 2) / a : 0);
      at[2] = static_cast<std::uint8_t>(a > 0 ? (b + a / 2) / a : 0);
      // count is at least 1, because bottom > top and right > left.
      at[3] = static_cast<std::uint8_t>((a + count / 2) / count);
    }
  }
  return out;
}

// Mixes colour over back with rounded integer arithmetic: alpha 255 gives colour, alpha 0 gives
// back, and colour 200 over 100 at alpha 128 gives 38427 / 255 = 150.
std::uint8_t Blend(int colour, int back, int alpha) {
  return static_cast<std::uint8_t>((colour * alpha + back * (255 - alpha) + 127) / 255);
}

class ImageViewImpl : public TControl::Impl {
 public:
  ImageViewImpl(TImageView& view, HWND window) : Impl(view, window), view_(view) {}

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_ERASEBKGND:
        // Skipping the erase avoids a flash, since PaintInto fills every pixel of the area it
        // paints.
        result = 1;  // the paint covers it all
        return true;
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = ::BeginPaint(Handle(), &paint);
        // Only the update rectangle is built and drawn.
        PaintInto(dc, paint.rcPaint);
        ::EndPaint(Handle(), &paint);
        result = 0;
        return true;
      }
      // Draws the whole client area into the DC supplied by the sender.
      case WM_PRINTCLIENT: {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        PaintInto(reinterpret_cast<HDC>(wParam), client);
        result = 0;
        return true;
      }
      case WM_SIZE:
        // UpdateBars itself shows and hides bars, which resizes the client and sends WM_SIZE;
        // updating_ keeps that from recursing or firing OnResize. Returning false lets the default
        // handling run as well.
        if (!updating_) {
          UpdateBars();
          CallEvent(view_.OnResize, &view_);
        }
        return false;
      case WM_HSCROLL:
      case WM_VSCROLL:
        Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        result = 0;
        return true;
      case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // Ctrl+wheel asks the view for one zoom step per message, using only the direction.
        // Otherwise each notch scrolls three lines: a delta of -120 (rolled towards the user)
        // moves down by 3 × the scaled kScrollLine.
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) {
          if (delta != 0 && view_.OnZoomStep)
            CallEvent(view_.OnZoomStep, &view_, delta > 0 ? 1 : -1);
        } else {
          ScrollBy(SB_VERT, -delta * 3 * win32::Scale(Handle(), kScrollLine) / WHEEL_DELTA);
        }
        result = 0;
        return true;
      }
      case WM_GETDLGCODE:
        // Keeps the arrow keys from the dialog navigation so that they scroll the view.
        result = DLGC_WANTARROWS;
        return true;
      case WM_KEYDOWN:
        switch (wParam) {
          case VK_LEFT:
            Scroll(SB_HORZ, SB_LINEUP);
            break;
          case VK_RIGHT:
            Scroll(SB_HORZ, SB_LINEDOWN);
            break;
          case VK_UP:
            Scroll(SB_VERT, SB_LINEUP);
            break;
          case VK_DOWN:
            Scroll(SB_VERT, SB_LINEDOWN);
            break;
          case VK_PRIOR:
            Scroll(SB_VERT, SB_PAGEUP);
            break;
          case VK_NEXT:
            Scroll(SB_VERT, SB_PAGEDOWN);
            break;
          default:
            return false;
        }
        result = 0;
        return true;
      case WM_LBUTTONDOWN:
        ::SetFocus(Handle());
        return false;
      default:
        (void)lParam;
        return false;
    }
  }

  // The picture and scale as the view has them now.
  // Counts the pictures the view was given.
  unsigned pictures = 0;

  void Show() {
    const TSize size = ShownSize();
    const TPicture& picture = view_.Picture();
    // Smoothing is used only when zooming out actually shrinks the picture in at least one
    // direction; otherwise Render samples the picture directly.
    const bool smooth = !picture.Empty() && view_.Scale() < 1.0 &&
                        (size.Width < picture.Width || size.Height < picture.Height);
    // A new picture is shown at the old scale first and then fitted: each
    // size is smoothed once.
    if (!smooth) {
      smoothed_ = {};
    } else if (smoothedFrom_ != pictures || smoothed_.Width != size.Width ||
               smoothed_.Height != size.Height) {
      smoothed_ = Smoothed(picture, size.Width, size.Height);
      smoothedFrom_ = pictures;
    }
    UpdateBars();
    ::InvalidateRect(Handle(), nullptr, FALSE);
  }

  // The shown picture's size in the window's pixels.
  TSize ShownSize() const {
    const TSize size = view_.ShownSize();
    // Returns an empty size when nothing is shown; otherwise each side is at least one pixel after
    // scaling.
    if (size.Width <= 0 || size.Height <= 0) return {};
    return {std::max(1, win32::Scale(Handle(), size.Width)),
            std::max(1, win32::Scale(Handle(), size.Height))};
  }

  // The client area the view has without scroll bars, in its own pixels.
  SIZE FullRoom() const {
    // Adds back the width of any scroll bar that is present, so the result is the same whether the
    // bars are shown or hidden; Room converts it to toolkit units.
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    const auto dpi = static_cast<UINT>(win32::DpiOf(Handle()));
    SIZE room{client.right, client.bottom};
    if ((style & WS_VSCROLL) != 0) room.cx += ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    if ((style & WS_HSCROLL) != 0) room.cy += ::GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    return room;
  }

  // The shown picture's pixels `area` (in the picture's own pixels at the
  // scale) blended over the checkerboard, as 32-bit BGRX rows into `out`.
  void Render(const RECT& area, std::uint32_t* out, int stride) const {
    const TPicture& picture = view_.Picture();
    const TSize shown = ShownSize();
    const HWND window = Handle();
    // area is in shown-picture pixels. Without a smoothed copy, each pixel takes the source pixel
    // at or below its scaled position: 100 source pixels shown as 250 put x = 3 at 300 / 250 = 1.
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y - area.top) * stride;
      const int ty = static_cast<int>(static_cast<long long>(y) * picture.Height / shown.Height);
      for (int x = area.left; x < area.right; ++x) {
        TRgba p;
        if (!smoothed_.Empty()) {
          // The smoothed copy already has the shown size, so it is read one to one; the clamps
          // guard its edges.
          p = smoothed_.Pixel(std::min(x, smoothed_.Width - 1), std::min(y, smoothed_.Height - 1));
        } else {
          const int tx = static_cast<int>(static_cast<long long>(x) * picture.Width / shown.Width);
          p = picture.Pixel(std::min(tx, picture.Width - 1), std::min(ty, picture.Height - 1));
        }
        // The checkerboard is chosen from the unscaled position, in toolkit units.
        const TRgba back =
            TImageView::CheckerColor(win32::Unscale(window, x), win32::Unscale(window, y));
        const std::uint32_t r = Blend(p.R, back.R, p.A);
        const std::uint32_t g = Blend(p.G, back.G, p.A);
        const std::uint32_t b = Blend(p.B, back.B, p.A);
        // Packed as 0x00RRGGBB, which a 32-bit BI_RGB bitmap stores as the bytes B, G, R, X.
        row[x - area.left] = (r << 16) | (g << 8) | b;
      }
    }
  }

 private:
  // Where the picture's top left corner lies in the client area.
  POINT Origin() const {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const TSize shown = ShownSize();
    const auto along = [this](int room, int length, int bar) {
      // A picture that fits is centred, so 300 pixels in 500 of room start at 100; a larger one is
      // shifted left or up by the scroll position.
      if (length <= room) return (room - length) / 2;
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
      ::GetScrollInfo(Handle(), bar, &info);
      return -info.nPos;
    };
    return {along(client.right, shown.Width, SB_HORZ), along(client.bottom, shown.Height, SB_VERT)};
  }

  void PaintInto(HDC dc, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The whole area starts as the button face, and Render then overwrites only the part that
    // overlaps the picture.
    std::fill(pixels.begin(), pixels.end(),
              (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) |
                  GetBValue(face));
    const TSize shown = ShownSize();
    if (shown.Width > 0 && !view_.Picture().Empty()) {
      const POINT origin = Origin();
      const RECT picture{origin.x, origin.y, origin.x + shown.Width, origin.y + shown.Height};
      RECT part{};
      // Render writes the overlap at its offset inside the area's buffer, stepping rows by the
      // area's width.
      if (::IntersectRect(&part, &picture, &area) != FALSE) {
        const RECT inPicture{part.left - origin.x, part.top - origin.y, part.right - origin.x,
                             part.bottom - origin.y};
        Render(inPicture,
               pixels.data() + static_cast<std::ptrdiff_t>(part.top - area.top) * width +
                   (part.left - area.left),
               width);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, matching the buffer's row order.
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(width),
                        static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                        pixels.data(), &info, DIB_RGB_COLORS);
  }

  // The scroll bars for the picture's size: each where the picture is
  // larger than the room, the other bar's room taken into account.
  void UpdateBars() {
    updating_ = true;
    const TSize shown = ShownSize();
    // Showing one bar shrinks the client area, which can make the other bar needed in turn; up to
    // three passes run until the client size no longer changes.
    for (int pass = 0; pass < 3; ++pass) {
      RECT before{};
      ::GetClientRect(Handle(), &before);
      for (const int bar : {SB_HORZ, SB_VERT}) {
        const int length = bar == SB_HORZ ? shown.Width : shown.Height;
        const int room = bar == SB_HORZ ? before.right : before.bottom;
        // The range covers the picture's length and the page covers the room. When the page is at
        // least the whole range, the system hides that bar.
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE,
                        0,
                        std::max(0, length - 1),
                        static_cast<UINT>(std::max(0, room)),
                        0,
                        0};
        ::SetScrollInfo(Handle(), bar, &info, TRUE);
      }
      RECT after{};
      ::GetClientRect(Handle(), &after);
      if (after.right == before.right && after.bottom == before.bottom) break;
    }
    updating_ = false;
  }

  // Works out the target position for a scroll-bar code; ScrollBy applies the difference, and
  // other codes are ignored.
  void Scroll(int bar, int code) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(Handle(), bar, &info);
    const int line = win32::Scale(Handle(), kScrollLine);
    int pos = info.nPos;
    switch (code) {
      case SB_LINEUP:
        pos -= line;
        break;
      case SB_LINEDOWN:
        pos += line;
        break;
      case SB_PAGEUP:
        pos -= static_cast<int>(info.nPage);
        break;
      case SB_PAGEDOWN:
        pos += static_cast<int>(info.nPage);
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        pos = info.nTrackPos;
        break;
      case SB_TOP:
        pos = info.nMin;
        break;
      case SB_BOTTOM:
        pos = info.nMax;
        break;
      default:
        return;
    }
    ScrollBy(bar, pos - info.nPos);
  }

  // SetScrollInfo keeps the new position inside the range. The whole window is invalidated because
  // Origin reads the position when painting.
  void ScrollBy(int bar, int pixels) {
    if (pixels == 0) return;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(Handle(), bar, &info);
    info.nPos += pixels;
    info.fMask = SIF_POS;
    ::SetScrollInfo(Handle(), bar, &info, TRUE);
    ::InvalidateRect(Handle(), nullptr, FALSE);
  }

  TImageView& view_;
  TPicture smoothed_;          // the picture scaled down to its shown size, while scale < 1
  unsigned smoothedFrom_ = 0;  // the picture it was made from (`pictures`)
  bool updating_ = false;
};

// The static_cast relies on the constructor having installed an ImageViewImpl.
ImageViewImpl& ViewImpl(const TImageView& view) {
  return static_cast<ImageViewImpl&>(view.GetImpl());
}

}  // namespace

TImageView::TImageView(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<ImageViewImpl>(
      *this, win32::CreateChild(ImageViewClass(), WS_TABSTOP | WS_HSCROLL | WS_VSCROLL,
                                WS_EX_CLIENTEDGE, Parent)));
  // Sets the bars and repaints for the empty picture.
  ShowPicture();
}

TImageView::~TImageView() = default;

bool TImageView::SetPicture(TPicture picture) {
  picture_ = std::move(picture);
  // The counter goes up even for a picture that is then refused, and Show then drops any smoothed
  // copy.
  ++ViewImpl(*this).pictures;
  // Each row of a bitmap the window system draws is counted in an int.
  if (!picture_.Empty() && static_cast<long long>(picture_.Width) * 4 > INT_MAX / 2) {
    picture_ = {};
    ShowPicture();
    return false;
  }
  ShowPicture();
  return true;
}

void TImageView::ShowPicture() { ViewImpl(*this).Show(); }

TSize TImageView::Room() const {
  const HWND window = GetImpl().Handle();
  const SIZE room = ViewImpl(*this).FullRoom();
  return {win32::Unscale(window, room.cx), win32::Unscale(window, room.cy)};
}

namespace win32 {

// Renders the whole shown picture over the checkerboard and unpacks each 0x00RRGGBB pixel into
// four bytes, with alpha always 255.
TPicture ShownPicture(const TImageView& view) {
  const ImageViewImpl& impl = ViewImpl(view);
  const TSize shown = impl.ShownSize();
  if (shown.Width <= 0 || view.Picture().Empty()) return {};
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(shown.Width) *
                                  static_cast<std::size_t>(shown.Height));
  impl.Render({0, 0, shown.Width, shown.Height}, rows.data(), shown.Width);
  TPicture picture{shown.Width, shown.Height, {}};
  picture.Pixels.reserve(rows.size() * 4);
  for (const std::uint32_t pixel : rows) {
    picture.Pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
    picture.Pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
    picture.Pixels.push_back(static_cast<std::uint8_t>(pixel));
    picture.Pixels.push_back(0xFF);
  }
  return picture;
}

}  // namespace win32
}  // namespace toolkit
