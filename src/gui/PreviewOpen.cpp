// The preview window behind the Edit button, where the backend has its
// controls, and its Replace from Image carried out by the main window.
#include "Main.h"
#include "Preview.h"
#include "preview/PreviewWindow.h"

void ShowPreview(TForm1& form, std::int32_t index) {
  gui_preview::ReplaceTexture replace;
  if (form.CanReplaceFromImage(index)) {
    replace = [&form, index, table = form.TableId()]() -> gui_preview::TextureReplacement {
      // Another archive has some other chunk, or none, under this number.
      if (form.TableId() != table) {
        return {std::nullopt, "the archive this preview was opened from is no longer open"};
      }
      const std::optional<asrkit::Status> status = form.ReplaceFromImage(index);
      if (!status) return {};
      if (!status->ok()) return {std::nullopt, status->message()};
      return {gui_preview::CopyPreviewContent(form.State, index), {}};
    };
  }
  gui_preview::OpenPreview(form.State, index, form, std::move(replace));
}
