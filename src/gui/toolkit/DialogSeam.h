// The one seam through which every wait on the user passes: file dialogs,
// question boxes, the exception display, the About box, popup menus and
// drags out of the window. With no responder installed the backend shows
// the real thing; tests install a responder that answers from a script, so
// that nothing modal ever runs in a test, on any backend.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace toolkit {

enum class DialogKind {
  kOpenFile,
  kSaveFile,
  kOkCancel,
  kError,
  kSaveDiscardCancel,  // the question before unsaved changes are lost
  kFileDrag,           // a file dragged out of the window; `fileName` is its path
  kAbout,              // the About box; `text` is what it says
  kPopupMenu,          // a popup menu; `menu` holds its entries
  kFolder,             // a folder dialog; `caption` is its title, `fileName` the folder
};

// Which button ended a question box. Escape and the box's close button are
// Cancel.
enum class DialogButton { kCancel, kOk, kSave, kDiscard };

// An entry of a popup menu as the user sees it; the caption "-" is a line.
struct MenuEntry {
  std::string caption;
  std::string shortcut;
  bool enabled = true;
};

// Texts are UTF-8; paths as the file system has them.
struct DialogRequest {
  DialogKind kind = DialogKind::kOpenFile;
  std::string name;      // the component's name, e.g. "OpenFileDialog", "RowMenu", "Tabela"
  std::string filter;    // the stored filter text, exactly as the window keeps it
  std::string fileName;  // the file name (or folder) preset before the dialog runs
  int filterIndex = 0;   // the filter entry a file dialog opens with, from 1
  std::string text;      // box text, or the exception message
  std::string caption;   // box caption
  std::vector<MenuEntry> menu;
};

struct DialogAnswer {
  bool accepted = false;  // a file was confirmed, OK was pressed, or the drag dropped
  std::string fileName;   // the confirmed file's (or folder's) full path
  DialogButton button = DialogButton::kCancel;  // for kSaveDiscardCancel
  int item = -1;        // the menu entry chosen, by its index in `menu`; -1 for none
  int filterIndex = 0;  // the filter entry chosen, from 1; 0 keeps the one it opened with
};

class DialogResponder {
 public:
  virtual ~DialogResponder() = default;
  virtual DialogAnswer Answer(const DialogRequest& request) = 0;
};

// Installs `responder` (nullptr: show real dialogs again); returns the old one.
DialogResponder* SetDialogResponder(DialogResponder* responder);

// The installed responder's answer, or nothing when the real thing is to be
// shown. Where no one can see a modal dialog (a platform without a screen)
// and no responder is installed, it is reported on stderr and answered with
// Cancel instead of waiting forever; a popup menu, which waits for no one,
// is shown all the same.
std::optional<DialogAnswer> AskResponder(const DialogRequest& request);

}  // namespace toolkit
