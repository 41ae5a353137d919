#include "toolkit/Form.h"

#include <algorithm>

#include "toolkit/DragFile.h"
#include "toolkit/Events.h"

namespace toolkit {

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  ApplyBorder();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyBorder();
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  ApplyFont();
}

void TForm::AddShortCut(TShortCut shortcut, std::function<void()> action, TShortCutScope scope) {
  shortcuts_.push_back(shortcut);
  BindShortCut(
      shortcut, [action = std::move(action)] { CallEvent(action); }, scope);
}

bool TForm::HasShortCut(TShortCut shortcut) const {
  return shortcut != 0 &&
         std::find(shortcuts_.begin(), shortcuts_.end(), shortcut) != shortcuts_.end();
}

bool TForm::AcceptsDrop(const std::vector<std::string>& files) const {
  // A row of this program's own dragged a little too far must not land on
  // its neighbour.
  return OnDropFile && files.size() == 1 && !files.front().empty() && !DraggingOut();
}

void TForm::DropFile(const std::string& file, TPoint pos) {
  CallEvent(OnDropFile, this, file, pos);
}

// A handler that throws keeps the form open, as the window library's
// close does when the exception leaves it.
bool TForm::CloseQuery() {
  bool canClose = true;
  try {
    if (OnCloseQuery) OnCloseQuery(this, canClose);
  } catch (...) {
    HandleException();
    return false;
  }
  return canClose;
}

TCloseAction TForm::DoClose() {
  TCloseAction action = caHide;
  try {
    if (OnClose) OnClose(this, action);
  } catch (...) {
    HandleException();
    return caNone;
  }
  return action;
}

}  // namespace toolkit
