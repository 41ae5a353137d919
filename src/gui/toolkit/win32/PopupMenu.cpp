// Popup menus with TrackPopupMenu.
#include <string>

#include "toolkit/Backend.h"
#include "toolkit/Events.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit {

// A fresh menu is built for each call, tracked synchronously and destroyed before the choice is
// acted on. Each command id is the item's index plus one, because TPM_RETURNCMD returns 0 when
// nothing was chosen: the third item gets id 3 and maps back to items[2].
void backend::ShowPopupMenu(TControl& control, std::string_view /*name*/,
                            const std::vector<TMenuItem>& items, TPoint screenPos) {
  const HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& item = items[i];
    // Separators take id 0 and so can never come back as a choice.
    if (item.Caption == cLineCaption) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = item.Caption;
    // The tab puts the shortcut text in the menu's right-hand column.
    if (!item.ShortCut.empty()) text += "\t" + item.ShortCut;
    ::AppendMenuW(menu, MF_STRING | (item.Enabled ? 0U : MF_GRAYED), i + 1,
                  win32::Widen(text).c_str());
  }
  const HWND owner = control.GetImpl().Handle();
  const UINT chosen =
      static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         screenPos.X, screenPos.Y, 0, owner, nullptr));
  ::DestroyMenu(menu);
  // Rejects a dismissed menu (0), an id past the list, and a disabled item.
  if (chosen == 0 || chosen > items.size() || !items[chosen - 1].Enabled) return;
  // What the item does, perhaps a modal dialog, runs from the message loop.
  win32::PostCall(&control, [click = items[chosen - 1].OnClick] { CallEvent(click); });
}

}  // namespace toolkit
