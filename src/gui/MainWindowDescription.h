// The window description of TForm1: the one source every backend builds
// the main window from.
#pragma once

#include "Main.h"
#include "archive_wrapper.h"
#include "toolkit/WindowDescription.h"

const toolkit::TFormDescription<TForm1>& MainWindowDescription();

// The form an archive is written in for the entry of SaveFileDialog's filter
// chosen, counted from 1: the form it is in (the first entry, All Files),
// uncompressed, AsuraZlb or AsuraZbb.
asrkit::Compression SaveFilterCompression(int FilterIndex);
