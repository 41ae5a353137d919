// Boxes that ask or tell the user something, each through the dialog seam
// (DialogSeam.h). Texts are UTF-8.
#pragma once

#include <string_view>

namespace toolkit {

class TForm;

// An OK/Cancel question with no owner window; true for OK.
bool AskOkCancel(std::string_view text, std::string_view caption);

enum class SaveChoice { kSave, kDiscard, kCancel };

// The question before unsaved changes would be lost: Save (the default
// button), Discard and Cancel, modal to `owner`. Escape and the box's close
// button are Cancel; Alt+S and Alt+D choose without the mouse.
SaveChoice AskSaveDiscardCancel(TForm* owner, std::string_view text, std::string_view caption);

// An About box over `owner`, with the application's icon.
void ShowAboutBox(TForm* owner, std::string_view caption, std::string_view text);

}  // namespace toolkit
