// Boxes that ask or tell the user something, each through the dialog seam
// (DialogSeam.h). Texts are UTF-8.
//
// `MessageBoxA(nullptr, text, caption, MB_OKCANCEL)` is the Windows call the
// window was written with: an OK/Cancel question with no owner window. Its
// texts are 8-bit texts, shown by the display rule (Text.h).
#pragma once

#include <string_view>

namespace toolkit {

class TForm;

inline constexpr unsigned MB_OKCANCEL = 0x00000001U;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// `owner` must be nullptr (no owner window). Returns IDOK or IDCANCEL.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type);

enum class SaveChoice { kSave, kDiscard, kCancel };

// The question before unsaved changes would be lost: Save (the default
// button), Discard and Cancel, modal to `owner`. Escape and the box's close
// button are Cancel; Alt+S and Alt+D choose without the mouse.
SaveChoice AskSaveDiscardCancel(TForm* owner, std::string_view text, std::string_view caption);

// An About box over `owner`, with the application's icon.
void ShowAboutBox(TForm* owner, std::string_view caption, std::string_view text);

}  // namespace toolkit
