// Open and save dialogs (the window library's `TOpenDialog`, `TSaveDialog`)
// and a folder dialog:
// a stored filter text "desc|patterns|desc|patterns", a `FileName` and a
// `FilterIndex` preset before and read after `Execute`, modal to the owner's
// form. Paths are UTF-8; on Linux, the bytes as the file system has them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/DialogSeam.h"

namespace toolkit {

// One description of a stored filter text and the patterns it stands for.
struct TFilterEntry {
  std::string Description;
  std::vector<std::string> Patterns;
  friend bool operator==(const TFilterEntry&, const TFilterEntry&) = default;
};

// "desc|p1;p2|desc|p3" as its entries; an odd description at the end stands
// for nothing and is dropped.
std::vector<TFilterEntry> ParseFilter(std::string_view stored);

class TFileDialog : public TComponent {
 public:
  // The stored text; empty for no filter (every file is shown).
  std::string Filter;
  // Preset before Execute; the confirmed file's full path after it.
  std::string FileName;
  // The filter entry selected, counted from 1: the one the dialog opens with
  // (an index out of range selects the first), and after a confirmed Execute
  // the one the user left selected.
  int FilterIndex = 1;

  // True when the user confirmed a file.
  bool Execute();

 protected:
  TFileDialog(TComponent* Owner, std::string Name, DialogKind kind);

 private:
  DialogKind kind_;
};

// Any name may be confirmed, also of a file that does not exist.
class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog(TComponent* Owner, std::string Name)
      : TFileDialog(Owner, std::move(Name), DialogKind::kOpenFile) {}
};

// No question when an existing file is chosen, and no default extension.
class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog(TComponent* Owner, std::string Name)
      : TFileDialog(Owner, std::move(Name), DialogKind::kSaveFile) {}
};

// Chooses a folder (the window library's `TFileOpenDialog` with
// fdoPickFolders): `Folder` preset before and read after `Execute`, the
// dialog's title `Title`. The user may make a new folder in it.
class TFolderDialog : public TComponent {
 public:
  TFolderDialog(TComponent* Owner, std::string Name) : TComponent(Owner, std::move(Name)) {}

  std::string Title;
  std::string Folder;

  // True when the user confirmed a folder.
  bool Execute();
};

}  // namespace toolkit

using toolkit::TFolderDialog;
using toolkit::TOpenDialog;
using toolkit::TSaveDialog;
