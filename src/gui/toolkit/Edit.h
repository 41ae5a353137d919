// A one-line text box (the window library's `TEdit`). `OnChange` runs when
// its text changes; `OnKeyDown` sees each key pressed in it first and keeps
// the box from acting on it by setting `Key` to 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/Control.h"
#include "toolkit/Keys.h"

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
  std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)> OnKeyDown;
};

}  // namespace toolkit

using toolkit::TEdit;
