// What the toolkit's own code asks of a backend besides its controls: the
// real boxes, dialogs, menus and drags, once the dialog seam has let them
// through. Each backend defines these (qt/, win32/); only toolkit code
// includes this header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/DialogSeam.h"
#include "toolkit/MessageBox.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Types.h"

namespace toolkit {

class TControl;
class TForm;

namespace backend {

// Whether anyone can see and answer a modal dialog: false on a platform
// without a screen.
bool CanShowDialogs();

void ShowErrorBox(const std::string& caption, const std::string& text);
bool AskOkCancel(const std::string& caption, const std::string& text);
SaveChoice AskSaveDiscardCancel(TForm* owner, const std::string& caption, const std::string& text);
void ShowAboutBox(TForm* owner, const std::string& caption, const std::string& text);

// A modal open or save dialog over `owner` (nullptr: the active window);
// the confirmed path, or nothing when cancelled. `filterIndex` (from 1)
// selects the filter entry it opens with and, once confirmed, holds the one
// chosen.
std::optional<std::string> RunFileDialog(TForm* owner, DialogKind kind, const std::string& filter,
                                         const std::string& fileName, int& filterIndex);

// A modal folder dialog titled `title` over `owner`, opening at `folder`;
// the confirmed folder, or nothing when cancelled.
std::optional<std::string> RunFolderDialog(TForm* owner, const std::string& title,
                                           const std::string& folder);

// A drag of the file at `path` out of `source`; true when it was dropped.
bool DragFile(TControl& source, const std::string& path);

// Shows `items` over `control` at `screenPos`; a chosen item's OnClick runs
// once the menu has closed. `name` names the native menu.
void ShowPopupMenu(TControl& control, std::string_view name, const std::vector<TMenuItem>& items,
                   TPoint screenPos);

}  // namespace backend
}  // namespace toolkit
