// TComboBox on a COMBOBOX of the drop-down list style.
#include "toolkit/ComboBox.h"

#include <algorithm>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

class ComboImpl : public TControl::Impl {
 public:
  ComboImpl(TComboBox& combo, HWND window) : Impl(combo, window), combo_(combo) {}

  bool OnNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    if (message != WM_COMMAND) return false;
    switch (HIWORD(wParam)) {
      case CBN_SELCHANGE: {
        // shown holds the index last reported, so Changed fires once for each real change of the
        // item.
        const int index = static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
        if (index != shown) {
          shown = index;
          combo_.Changed();
        }
        // A key in the closed box chooses at once; in the open list the
        // choice is made when the list closes on it.
        selectedByKey_ = ::SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) == FALSE;
        if (selectedByKey_) combo_.Selected();
        break;
      }
      case CBN_SELENDOK:
        // The list closed on a choice; one already made by a key is not reported twice.
        if (!selectedByKey_) combo_.Selected();
        selectedByKey_ = false;
        break;
      case CBN_DROPDOWN:
        // Opening the list means the choice waits for the list to close.
        selectedByKey_ = false;
        break;
      default:
        // Other notifications go on to the default handling.
        return false;
    }
    result = 0;
    return true;
  }

  std::optional<TSize> Preferred() const override {
    // The widest item beside the arrow, in the height the box has closed.
    const HWND window = Handle();
    const HDC dc = ::GetDC(window);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    int widest = 0;
    const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // Items of no length, or an index the box rejects, are skipped.
      const auto length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length <= 0) continue;
      // One more character for the zero that CB_GETLBTEXT writes.
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text.data()));
      SIZE size{};
      ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    RECT outer{};
    ::GetWindowRect(window, &outer);
    // The arrow is as wide as the system's scroll bar at the window's dpi, or the box's own button
    // if that is wider.
    int arrow = ::GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(win32::DpiOf(window)));
    if (::GetComboBoxInfo(window, &info) != FALSE) {
      arrow = std::max(arrow, static_cast<int>(info.rcButton.right - info.rcButton.left));
    }
    const int padding = win32::Scale(window, 12);
    // Summed in device pixels and turned into 96-dpi units: at 144 dpi, widest 90, arrow 25 and
    // padding 18 give 133, and 133 × 96 / 144 rounds to 89.
    return TSize{win32::Unscale(window, widest + arrow + padding),
                 win32::Unscale(window, outer.bottom - outer.top)};
  }

  // -1 while no item is shown.
  int shown = -1;  // the item shown, as the last change reported it

 private:
  TComboBox& combo_;
  bool selectedByKey_ = false;
};

// Holds because the constructor gives every TComboBox a ComboImpl.
ComboImpl& ImplOf(const TComboBox& combo) { return static_cast<ComboImpl&>(combo.GetImpl()); }

HWND Box(const TComboBox& combo) { return combo.GetImpl().Handle(); }

std::wstring ItemText(HWND box, int index) {
  const auto length = ::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An empty item, or a negative length for an index the box does not have, gives an empty string.
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
  // Drops the terminating zero.
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

TComboBox::TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  const HWND box =
      win32::CreateChild(WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, Parent);
  SetImpl(std::make_unique<ComboImpl>(*this, box));
  // The open list shows every item up to a screenful, as the window
  // library's list does.
  ::SendMessageW(box, CB_SETMINVISIBLE, 16, 0);
}

void TComboBox::AddItem(std::string_view text) {
  const HWND box = Box(*this);
  const std::wstring wide = win32::Widen(text);
  ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  // The first item becomes the one shown, as no change of the user's.
  if (ItemIndex() < 0) SetItemIndex(0);
}

int TComboBox::ItemCount() const {
  return static_cast<int>(::SendMessageW(Box(*this), CB_GETCOUNT, 0, 0));
}

std::string TComboBox::Item(int index) const { return win32::Narrow(ItemText(Box(*this), index)); }

void TComboBox::SetItem(int index, std::string_view text) {
  const HWND box = Box(*this);
  // An index outside the items changes nothing.
  if (index < 0 || index >= ItemCount()) return;
  // Deleting the item clears the selection if it was on it, so it is remembered and put back after
  // the insert.
  const int shown = ItemIndex();
  const std::wstring wide = win32::Widen(text);
  ::SendMessageW(box, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  ::SendMessageW(box, CB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(wide.c_str()));
  // shown needs no change: the index it reported is the same again.
  if (shown == index) ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::ItemIndex() const {
  // -1 when no item is shown.
  return static_cast<int>(::SendMessageW(Box(*this), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  ::SendMessageW(Box(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // shown follows the index set here, so a later notification compares against it and a change
  // made by code is not reported as the user's.
  ImplOf(*this).shown = ItemIndex();
}

std::string TComboBox::Text() const {
  const int index = ItemIndex();
  // Empty when no item is shown.
  return index < 0 ? std::string() : Item(index);
}

}  // namespace toolkit
