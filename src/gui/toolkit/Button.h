// A push button (the window library's `TButton`): a caption and `OnClick`.
// The user presses it with the mouse, or, when it has the focus, with Space,
// Return or Enter, as on Windows; a disabled button cannot be pressed.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TButton : public TWinControl {
 public:
  TButton(TComponent* Owner, TWinControl* Parent, std::string Name);

  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // Presses the button as the user would: runs OnClick, unless it is disabled.
  void Click();

  TNotifyEvent OnClick;

  // Return presses the focused button, without Shift, Ctrl or Alt; held
  // down, it presses once.
  bool KeyDown(Key key, TShiftState shift, bool repeated) override;
  bool WantsKey(Key key) const override;
};

}  // namespace toolkit

using toolkit::TButton;
