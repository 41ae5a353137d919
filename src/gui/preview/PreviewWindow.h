// The preview behind the Edit button: a separate, non-modal window showing a
// texture, a sound's waveform or a chunk's bytes, with the chunk's info lines.
// It works from its own copy of what it shows and touches the archive only
// through Replace from Image or Replace from Sound, which the window that
// opened it carries out.
// Escape closes it, and closing destroys it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PanelLayout.h"
#include "PreviewContent.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"

namespace gui_preview {

class SoundPanel;
class TexturePanel;

// What Replace from Image or Replace from Sound came to: the chunk copied
// anew once its payload is replaced; else the refusal to show, empty when
// the user cancelled.
struct Replacement {
  std::optional<PreviewContent> content;
  std::string error;
};
using ReplacePayload = std::function<Replacement()>;

class PreviewWindow : public TForm {
 public:
  // A window owned by `owner`, which destroys it with itself. A texture gets
  // a Replace from Image button and a sound a Replace from Sound button that
  // runs `replace`, disabled without one.
  PreviewWindow(TComponent* owner, PreviewContent content, ReplacePayload replace = {});
  ~PreviewWindow() override;

  // The size it opens at, frame not included, where the screen has room.
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 560;

 private:
  void LayOut();
  void Replace();
  // The facts, error and info lines of `content`.
  void ShowLines(const PreviewContent& content);

  ReplacePayload replace_;
  TLabel* facts_ = nullptr;
  TLabel* error_ = nullptr;
  std::unique_ptr<Panel> panel_;
  TexturePanel* texture_ = nullptr;  // panel_, when it shows a texture
  SoundPanel* sound_ = nullptr;      // panel_, when it shows a sound
  TMemo* info_ = nullptr;
};

// Copies chunk `index` (0-based) of `state` and shows it in a new window
// that `owner` owns, beside it.
PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, TForm& owner,
                           ReplacePayload replace = {});

}  // namespace gui_preview
