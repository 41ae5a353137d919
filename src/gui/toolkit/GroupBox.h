// A framed group of controls with a title (the window library's
// `TGroupBox`); the controls made in it lie in its client area and take
// their tab order within it.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TGroupBox : public TWinControl {
 public:
  TGroupBox(TComponent* Owner, TWinControl* Parent, std::string Name);

  std::string Caption() const;
  void SetCaption(std::string_view caption);
};

}  // namespace toolkit

using toolkit::TGroupBox;
