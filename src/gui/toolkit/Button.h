// A push button (VCL's `TButton`): `Enabled` and a click handler. A focused
// button is pressed by Space, and by Return or Enter too, as on Windows.
#pragma once

#include <QPushButton>

namespace toolkit {

class TButton : public QPushButton {
 public:
  explicit TButton(QWidget* parent = nullptr) : QPushButton(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace toolkit

using toolkit::TButton;
