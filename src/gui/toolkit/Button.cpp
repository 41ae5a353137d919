#include "toolkit/Button.h"

#include "toolkit/Events.h"

namespace toolkit {

void TButton::Click() {
  if (Enabled()) CallEvent(OnClick, this);
}

}  // namespace toolkit
