/*
 * Shows a context menu for PopupComponent, or else for the owner when that is a control. A
 * responder's answer picks an item at once; otherwise the backend shows the menu.
 */
#include "toolkit/PopupMenu.h"

#include "toolkit/Backend.h"
#include "toolkit/Control.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Events.h"

namespace toolkit {

TPopupMenu::TPopupMenu(TComponent* Owner, std::string Name) : TComponent(Owner, std::move(Name)) {}

void TPopupMenu::Popup(TPoint screenPos) {
  TControl* control = PopupComponent != nullptr ? PopupComponent : dynamic_cast<TControl*>(Owner());
  // With no control to show it for, the menu does nothing.
  if (control == nullptr) return;
  DialogRequest request;
  request.kind = DialogKind::kPopupMenu;
  request.name = Name();
  for (const TMenuItem& item : Items)
    request.menu.push_back({item.Caption, item.ShortCut, item.Enabled});
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) {
    const auto chosen = static_cast<std::size_t>(answer->item);
    // An out-of-range or disabled choice runs nothing, yet the backend is still skipped.
    if (answer->item >= 0 && chosen < Items.size() && Items[chosen].Enabled) {
      CallEvent(Items[chosen].OnClick);
    }
    return;
  }
  backend::ShowPopupMenu(*control, Name(), Items, screenPos);
}

}  // namespace toolkit
