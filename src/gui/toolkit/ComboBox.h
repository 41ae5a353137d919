// A drop-down list to choose one of its items from (the window library's
// `TComboBox` in its csDropDownList style): the user cannot type a text of
// their own. `OnChange` runs when the user changes the item shown;
// `OnSelect` whenever the user chooses an item, the one shown too.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TComboBox : public TWinControl {
 public:
  TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name);

  void AddItem(std::string_view text);
  int ItemCount() const;
  std::string Item(int index) const;
  void SetItem(int index, std::string_view text);

  // The item shown, from 0; -1 for none. Setting it runs no event.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The text of the item shown.
  std::string Text() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

  // The backend calls these.
  void Changed();
  void Selected();

 private:
  bool setting_ = false;  // SetItemIndex is at work: no event
};

}  // namespace toolkit

using toolkit::TComboBox;
