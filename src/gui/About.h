// The About box: name, version, what the program is, its licence, and where
// the third-party notices are. F1 opens it from any of the application's
// windows, since not every backend's window can reach the window manager's
// menu; where it can (Windows), the window's system menu has it too.
#pragma once

#include "toolkit/Form.h"

// Makes F1 open the About box over `form`, from any of the application's
// windows, and adds it to the form's system menu where there is one.
void InstallAboutBox(TForm& form);

// Shows the About box (through the dialog seam) over `owner`.
void ShowAboutBox(TForm* owner);
