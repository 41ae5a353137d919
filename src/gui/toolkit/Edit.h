// A one-line text box (the window library's `TEdit`). `OnChange` runs when
// its text changes; `OnKeyDown` sees each key pressed in it first and keeps
// the box from acting on it by taking it.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TEdit : public TWinControl {
 public:
  TEdit(TComponent* Owner, TWinControl* Parent, std::string Name);

  std::string Text() const;
  void SetText(std::string_view text);
  // The grey hint shown while the box is empty.
  void SetTextHint(std::string_view hint);
  void SelectAll();

  TNotifyEvent OnChange;
  TKeyEvent OnKeyDown;

  bool KeyDown(Key key, TShiftState shift, bool repeated) override;
  // Return is the box's while it has a key handler, not the window's.
  bool WantsKey(Key key) const override;
};

}  // namespace toolkit

using toolkit::TEdit;
