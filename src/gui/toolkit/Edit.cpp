/*
 * Hands each key to OnKeyDown, and claims Return only while a handler is set.
 */
#include "toolkit/Edit.h"

namespace toolkit {

bool TEdit::KeyDown(Key key, TShiftState shift, bool /*repeated*/) {
  return KeyTaken(OnKeyDown, this, key, shift);
}

bool TEdit::WantsKey(Key key) const { return key == Key::kReturn && OnKeyDown; }

}  // namespace toolkit
