// The preview behind the Edit button: a separate, non-modal window showing a
// texture, a sound's waveform or a chunk's bytes, with the chunk's info lines.
// It works from its own copy of what it shows and touches the archive only
// through Replace from Image, which the window that opened it carries out.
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

class TexturePanel;

// What Replace from Image came to: the chunk copied anew once its texture is
// replaced; else the refusal to show, empty when the user cancelled.
struct TextureReplacement {
  std::optional<PreviewContent> content;
  std::string error;
};
using ReplaceTexture = std::function<TextureReplacement()>;

class PreviewWindow : public TForm {
 public:
  // A window owned by `owner`, which destroys it with itself. A texture gets
  // a Replace from Image button that runs `replace`, disabled without one.
  PreviewWindow(TComponent* owner, PreviewContent content, ReplaceTexture replace = {});
  ~PreviewWindow() override;

  // The size it opens at, frame not included, where the screen has room.
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 560;

 private:
  void LayOut();
  void ReplaceFromImage();
  // The facts, error and info lines of `content`.
  void ShowLines(const PreviewContent& content);

  ReplaceTexture replace_;
  TLabel* facts_ = nullptr;
  TLabel* error_ = nullptr;
  std::unique_ptr<Panel> panel_;
  TexturePanel* texture_ = nullptr;  // panel_, when it shows a texture
  TMemo* info_ = nullptr;
};

// Copies chunk `index` (0-based) of `state` and shows it in a new window
// that `owner` owns, beside it.
PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, TForm& owner,
                           ReplaceTexture replace = {});

}  // namespace gui_preview
