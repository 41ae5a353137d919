// The preview behind the Edit button: a separate, non-modal window showing a
// texture, a sound's waveform or a chunk's bytes, with the chunk's info lines.
// It works from its own copy of what it shows and never touches the archive.
// Escape closes it, and closing destroys it.
#pragma once

#include <memory>

#include "PanelLayout.h"
#include "PreviewContent.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"

namespace gui_preview {

class PreviewWindow : public TForm {
 public:
  // A window owned by `owner`, which destroys it with itself.
  PreviewWindow(TComponent* owner, PreviewContent content);
  ~PreviewWindow() override;

  // The size it opens at, frame not included, where the screen has room.
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 560;

 private:
  void LayOut();

  TLabel* facts_ = nullptr;
  TLabel* error_ = nullptr;
  std::unique_ptr<Panel> panel_;
  TMemo* info_ = nullptr;
};

// Copies chunk `index` (0-based) of `state` and shows it in a new window
// that `owner` owns, beside it.
PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, TForm& owner);

}  // namespace gui_preview
