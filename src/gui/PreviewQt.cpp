// The preview window on Qt: the one place the window reaches Qt, until the
// preview is written against the toolkit. It is owned by the form's Qt widget.
#include "Main.h"
#include "Preview.h"
#include "preview/PreviewWindow.h"
#include "toolkit/qt/QtWidget.h"

void ShowPreview(TForm1& form, std::int32_t index) {
  gui_preview::OpenPreview(form.State, index, toolkit::qt::WidgetOf(form));
}
