#include "toolkit/MessageBox.h"

#include <string>

#include "toolkit/Backend.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Text.h"

namespace toolkit {

int MessageBoxA(void* /*owner*/, const char* text, const char* caption, unsigned /*type*/) {
  DialogRequest request;
  request.kind = DialogKind::kOkCancel;
  request.text = ShownText(text);
  request.caption = ShownText(caption);
  if (const auto answer = AskResponder(request)) return answer->accepted ? IDOK : IDCANCEL;
  return backend::AskOkCancel(request.caption, request.text) ? IDOK : IDCANCEL;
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
  if (AskResponder(request)) return;
  backend::ShowAboutBox(owner, request.caption, request.text);
}

}  // namespace toolkit
