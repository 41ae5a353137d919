// A chunk's bytes in the preview: the hex view, with a find box for hex
// digits or text. Enter and F3 go to the next match, Shift+F3 to the one
// before; "not found" is said in a line, not in a box.
#pragma once

#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "PreviewContent.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace gui_preview {

class HexPanel : public QWidget {
  Q_OBJECT

 public:
  // Takes the dump and the bytes it shows from `content`.
  HexPanel(PreviewContent& content, QWidget* parent);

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

  QLineEdit* find_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLabel* status_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace gui_preview
