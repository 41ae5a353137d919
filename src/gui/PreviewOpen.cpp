// The preview window behind the Edit button, where the backend has its
// controls, and its Replace from Image and Replace from Sound carried out by
// the main window.
#include "Main.h"
#include "Preview.h"
#include "preview/PreviewWindow.h"

namespace {

using ReplaceCommand = std::optional<asrkit::Status> (TForm1::*)(std::int32_t);

gui_preview::ReplacePayload Replacing(TForm1& form, std::int32_t index, ReplaceCommand command) {
  return [&form, index, command, table = form.TableId()]() -> gui_preview::Replacement {
    // Another archive has some other chunk, or none, under this number.
    if (form.TableId() != table) {
      return {std::nullopt, "the archive this preview was opened from is no longer open"};
    }
    const std::optional<asrkit::Status> status = (form.*command)(index);
    if (!status) return {};
    if (!status->ok()) return {std::nullopt, status->message()};
    return {gui_preview::CopyPreviewContent(form.State, index), {}};
  };
}

}  // namespace

void ShowPreview(TForm1& form, std::int32_t index) {
  gui_preview::ReplacePayload replace;
  if (form.CanReplaceFromImage(index)) {
    replace = Replacing(form, index, &TForm1::ReplaceFromImage);
  } else if (form.CanReplaceFromSound(index)) {
    replace = Replacing(form, index, &TForm1::ReplaceFromSound);
  }
  gui_preview::OpenPreview(form.State, index, form, std::move(replace));
}
