/*
 * Return sends OnFind and Escape closes the box; every other key is left to the line.
 */
#include "toolkit/FindBox.h"

#include "toolkit/Events.h"

namespace toolkit {

bool TFindBox::KeyDown(Key key, TShiftState shift, bool /*repeated*/) {
  switch (key) {
    case Key::kReturn:
      // Holding Shift makes Backwards true.
      CallEvent(OnFind, this, (shift & ssShift) != 0);
      return true;
    case Key::kEscape:
      CloseDialog();
      return true;
    default:
      return false;
  }
}

bool TFindBox::WantsKey(Key key) const { return key == Key::kReturn || key == Key::kEscape; }

}  // namespace toolkit
