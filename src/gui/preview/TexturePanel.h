// A texture in the preview: its mip levels to choose from, the channels to
// show, the zoom (fitted to the window by default), Save as PNG and Replace
// from Image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PanelLayout.h"
#include "PreviewContent.h"
#include "toolkit/Button.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Form.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace gui_preview {

class TexturePanel : public Panel {
 public:
  // Takes the texture's payload, top level, levels and PNG path from
  // `content`; its controls lie in `form`. Replace from Image runs `replace`,
  // and is disabled without one.
  TexturePanel(PreviewContent& content, TForm& form, std::function<void()> replace = {});

  void LayOut(const toolkit::TRect& area) override;

  // Fit to the window, or a scale of its own.
  void ZoomToFit();
  void ZoomTo(double scale);
  // One zoom step in (+1) or out (-1) from the scale shown.
  void ZoomStep(int direction);

  // The payload of `content` in place of the one shown, at the level, channels
  // and zoom chosen; its levels must be the shown texture's.
  void ShowTexture(const PreviewContent& content);
  // "Error: `text`" beside the buttons.
  void ShowError(const std::string& text);

 private:
  void ShowLevel(int level);
  void ShowPixels();
  void ApplyZoom();
  void SavePng();
  void SetStatus(const std::string& text, bool error);

  TForm& form_;
  std::optional<toolkit::TRect> area_;  // where LayOut last placed the panel
  std::shared_ptr<const std::vector<std::uint8_t>> payload_;
  std::vector<asrkit::preview::DdsLevel> levels_;
  std::string png_path_;
  asrkit::preview::RgbaImage level_image_;  // the decoded level shown, before the channels
  bool fit_ = true;

  std::vector<RowItem> bar_;
  TComboBox* level_ = nullptr;
  TComboBox* channels_ = nullptr;
  TComboBox* zoom_ = nullptr;
  TButton* save_ = nullptr;
  TButton* replace_ = nullptr;
  TLabel* status_ = nullptr;
  TImageView* view_ = nullptr;
};

}  // namespace gui_preview
