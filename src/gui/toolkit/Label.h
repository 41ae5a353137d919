// A line of text that cannot take the focus (the window library's `TLabel`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TLabel : public TControl {
 public:
  TLabel(TComponent* Owner, TWinControl* Parent, std::string Name);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // The control that the caption's accelerator ("&Level:" and Alt+L) gives
  // the focus to; the "&" is shown as the platform marks an accelerator.
  void SetFocusControl(TWinControl* control);
  // clDefault: the platform's text colour.
  void SetFontColor(std::optional<TColor> color);
};

// The platform's own colour for the text of a control.
inline constexpr std::optional<TColor> clDefault;

}  // namespace toolkit

using toolkit::TLabel;
