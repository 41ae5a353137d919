// The one seam through which every file dialog, question box, exception
// display and drag out of the window passes. With no responder installed the real Qt
// dialog is shown; tests install a responder that answers from a script, so
// that nothing modal ever runs in a test.
#pragma once

#include <QString>
#include <optional>

namespace toolkit {

enum class DialogKind {
  kOpenFile,
  kSaveFile,
  kOkCancel,
  kError,
  kSaveDiscardCancel,  // the question before unsaved changes are lost
  kFileDrag,           // a file dragged out of the window; `fileName` is its path
  kAbout,              // the About box; `text` is what it says
};

// Which button ended a question box. Escape and the box's close button are
// Cancel.
enum class DialogButton { kCancel, kOk, kSave, kDiscard };

struct DialogRequest {
  DialogKind kind = DialogKind::kOpenFile;
  QString name;      // object name of the file dialog, e.g. "OpenFileDialog"
  QString filter;    // the stored filter text, exactly as the window keeps it
  QString fileName;  // the file name preset before the dialog runs
  QString text;      // box text, or the exception message
  QString caption;   // box caption
};

struct DialogAnswer {
  bool accepted = false;  // a file was confirmed, OK was pressed, or the drag dropped
  QString fileName;       // the confirmed file's full path
  DialogButton button = DialogButton::kCancel;  // for kSaveDiscardCancel
};

class DialogResponder {
 public:
  virtual ~DialogResponder() = default;
  virtual DialogAnswer Answer(const DialogRequest& request) = 0;
};

// Installs `responder` (nullptr: show real dialogs again); returns the old one.
DialogResponder* SetDialogResponder(DialogResponder* responder);

// The installed responder's answer, or nothing when real dialogs are to be
// shown. On a platform without a screen (offscreen, minimal) with no
// responder, a dialog cannot be answered by anyone: it is reported on stderr
// and answered with Cancel instead of waiting forever.
std::optional<DialogAnswer> AskResponder(const DialogRequest& request);

}  // namespace toolkit
