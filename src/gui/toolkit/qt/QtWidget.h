// The Qt widget behind a toolkit control, for tests of the Qt backend.
#pragma once

class QWidget;

namespace toolkit {

class TControl;

namespace qt {

QWidget* WidgetOf(const TControl& control);

}  // namespace qt
}  // namespace toolkit
