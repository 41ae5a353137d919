// The preview window behind the Edit button, where the backend has its
// controls.
#include "Main.h"
#include "Preview.h"
#include "preview/PreviewWindow.h"

void ShowPreview(TForm1& form, std::int32_t index) {
  gui_preview::OpenPreview(form.State, index, form);
}
