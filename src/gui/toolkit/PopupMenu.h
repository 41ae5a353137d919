// A context menu (the window library's `TPopupMenu` with its
// `TMenuItem`s): shown at a point on the screen, closed by a choice,
// Escape or a click elsewhere.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Types.h"

namespace toolkit {

class TControl;

struct TMenuItem {
  std::string Caption;   // cLineCaption draws a separator line
  std::string ShortCut;  // shown at the right, e.g. "Ctrl+E"; the form's shortcut does the work
  bool Enabled = true;
  std::function<void()> OnClick;
};

inline constexpr std::string_view cLineCaption = "-";

class TPopupMenu : public TComponent {
 public:
  TPopupMenu(TComponent* Owner, std::string Name);

  std::vector<TMenuItem> Items;
  // The control the menu is shown for; its owner's when none is set.
  TControl* PopupComponent = nullptr;

  // Shows the menu at `screenPos` and returns; a chosen item's OnClick runs
  // once the menu has closed.
  void Popup(TPoint screenPos);
};

}  // namespace toolkit

using toolkit::TMenuItem;
using toolkit::TPopupMenu;
