// The Qt widget behind a toolkit control, for the code that is still
// written against Qt (the preview window) and for tests of the Qt backend.
#pragma once

class QWidget;

namespace toolkit {

class TControl;

namespace qt {

QWidget* WidgetOf(const TControl& control);

}  // namespace qt
}  // namespace toolkit
