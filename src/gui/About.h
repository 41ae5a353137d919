// The About box: name, version, what the program is, its licence, and where
// the third-party notices are. The Qt window cannot reach the window
// manager's menu, so F1 opens it; a port with a system menu puts it there.
#pragma once

class QWidget;

// Makes F1 open the About box from any of the application's windows.
void InstallAboutBox(QWidget* window);

// Shows the About box (through the dialog seam) over `parent`.
void ShowAboutBox(QWidget* parent);
