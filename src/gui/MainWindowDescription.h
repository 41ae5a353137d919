// The window description of TForm1: the one source every backend builds
// the main window from.
#pragma once

#include "Main.h"
#include "toolkit/WindowDescription.h"

const toolkit::TFormDescription<TForm1>& MainWindowDescription();
