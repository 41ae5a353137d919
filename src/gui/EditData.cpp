// The Edit button: a preview of the selected chunk in a window of its own.
// It reads the chunk once, keeps its own copy and changes nothing, so it
// writes no log line and leaves the grid as it is.
#include "Main.h"
#include "archive_state.h"
#include "preview/PreviewWindow.h"
#include "toolkit/qt/QtWidget.h"

namespace {

// The one place the window reaches Qt: the preview window is still written
// against it until it is ported to the toolkit, and is owned by the form's
// Qt widget.
void ShowPreview(TForm1& form, std::int32_t index) {
  gui_preview::OpenPreview(form.State, index, toolkit::qt::WidgetOf(form));
}

}  // namespace

void TForm1::EditDataButtonClick(TObject* /*Sender*/) {
  const int row = Tabela->Row();
  if (!asrkit::IsChunkRow(State, row)) return;
  // Each click opens another window, so that chunks can be compared side by side.
  ShowPreview(*this, row - 1);
}
