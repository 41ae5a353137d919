/*
 * Each box first offers its request to AskResponder and falls back to the backend's real dialog
 * only when that returns no answer.
 */
#include "toolkit/MessageBox.h"

#include <string>

#include "toolkit/Backend.h"
#include "toolkit/DialogSeam.h"

namespace toolkit {

bool AskOkCancel(std::string_view text, std::string_view caption) {
  DialogRequest request;
  request.kind = DialogKind::kOkCancel;
  request.text = text;
  request.caption = caption;
  // A responder's answer stands in for the user; accepted means OK.
  if (const auto answer = AskResponder(request)) return answer->accepted;
  return backend::AskOkCancel(request.caption, request.text);
}

SaveChoice AskSaveDiscardCancel(TForm* owner, std::string_view text, std::string_view caption) {
  DialogRequest request;
  request.kind = DialogKind::kSaveDiscardCancel;
  request.text = text;
  request.caption = caption;
  if (const auto answer = AskResponder(request)) {
    switch (answer->button) {
      case DialogButton::kSave:
        return SaveChoice::kSave;
      case DialogButton::kDiscard:
        return SaveChoice::kDiscard;
      // Any button other than Save or Discard counts as Cancel, matching Escape and the close
      // button.
      default:
        return SaveChoice::kCancel;
    }
  }
  return backend::AskSaveDiscardCancel(owner, request.caption, request.text);
}

void ShowAboutBox(TForm* owner, std::string_view caption, std::string_view text) {
  DialogRequest request;
  request.kind = DialogKind::kAbout;
  request.caption = caption;
  request.text = text;
  // Any answer at all means the box was dealt with; nothing in it is read.
  if (AskResponder(request)) return;
  backend::ShowAboutBox(owner, request.caption, request.text);
}

}  // namespace toolkit
