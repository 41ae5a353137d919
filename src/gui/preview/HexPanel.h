// A chunk's bytes in the preview: the hex view, with a find box for hex
// digits or text. Enter and F3 go to the next match, Shift+F3 to the one
// before; "not found" is said in a line, not in a box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "PanelLayout.h"
#include "PreviewContent.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"

namespace gui_preview {

class HexPanel : public Panel {
 public:
  // Takes the dump and the bytes it shows from `content`; its controls lie
  // in `form`.
  HexPanel(PreviewContent& content, TForm& form);

  void LayOut(const toolkit::TRect& area) override;

  // Goes to the next (forward) or the previous match of the find box's text.
  void FindNext(bool forward);

 private:
  void Highlight(std::size_t offset, std::size_t length);

  std::vector<std::uint8_t> bytes_;
  bool whole_ = true;  // the view shows every byte of the chunk
  // The matches of the text as last searched, and the one shown.
  std::vector<std::size_t> matches_;
  std::size_t match_length_ = 0;
  std::optional<std::size_t> current_;
  bool searched_ = false;

  std::vector<RowItem> bar_;
  TEdit* find_ = nullptr;
  TComboBox* mode_ = nullptr;
  TLabel* status_ = nullptr;
  TMemo* text_ = nullptr;
};

}  // namespace gui_preview
