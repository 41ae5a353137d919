/*
 * Turns the backend's calls into OnChange and OnSelect, holding back OnChange while SetItemIndex
 * runs.
 */
#include "toolkit/ComboBox.h"

#include "toolkit/Events.h"

namespace toolkit {

void TComboBox::Changed() {
  if (!setting_) CallEvent(OnChange, this);
}

void TComboBox::Selected() { CallEvent(OnSelect, this); }

}  // namespace toolkit
