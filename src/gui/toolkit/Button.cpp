/*
 * Implements a button's press from the program and from the Return key.
 */
#include "toolkit/Button.h"

#include "toolkit/Events.h"

namespace toolkit {

void TButton::Click() {
  if (Enabled()) CallEvent(OnClick, this);
}

bool TButton::KeyDown(Key key, TShiftState shift, bool repeated) {
  if (key != Key::kReturn) return false;
  // Return is consumed even with modifiers or when repeated, but it presses the button only on a
  // plain first press.
  if (shift == 0 && !repeated) Click();
  return true;
}

bool TButton::WantsKey(Key key) const { return key == Key::kReturn; }

}  // namespace toolkit
