// Where the preview window is not built yet (the window on Windows): Edit
// opens a small window of the preview's title that says so, instead of
// doing nothing.
#include <string>

#include "Main.h"
#include "Preview.h"
#include "toolkit/Label.h"

namespace {

class TPreviewUnavailable : public TForm {
 public:
  TPreviewUnavailable(TComponent* Owner, std::int32_t index)
      : TForm(Owner, "PreviewUnavailable" + std::to_string(index)) {
    SetCaption("Preview: chunk " + std::to_string(index + 1));
    SetBorderStyle(toolkit::TBorderStyle::bsSingle);
    SetBorderIcons({.biSystemMenu = true, .biMinimize = false, .biMaximize = false});
    SetClientSize(360, 64);
    SetFont({"Tahoma", 8});
    auto* text = Make<TLabel>(this, "Message");
    text->SetBounds(12, 12, 336, 40);
    text->SetCaption(
        "The preview is not in this build of asrkit-gui yet.\n"
        "Save to File and Export Chunk write the chunk's bytes for another program.");
  }
};

}  // namespace

void ShowPreview(TForm1& form, std::int32_t index) {
  // Owned by the main window, which takes it along when it goes.
  form.Make<TPreviewUnavailable>(index)->Show();
}
