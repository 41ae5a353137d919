// A multi-line text box (the window library's `TMemo`), the log pane:
// `Lines->Add(text)` appends one line as the new last line. As the window
// library has it by default, it is not read-only and long lines wrap; Tab
// moves the focus on, and the form's shortcuts come before the box's own
// keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Control.h"

namespace toolkit {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

class TMemoLines {
 public:
  explicit TMemoLines(TMemo* memo) : memo_(memo) {}
  // Appends `line` (UTF-8) as the new last line; earlier lines stay.
  void Add(std::string_view line);
  // The lines the box shows now.
  std::vector<std::string> Strings() const;
  int Count() const;

 private:
  TMemo* memo_;
};

class TMemo : public TWinControl {
 public:
  TMemo(TComponent* Owner, TWinControl* Parent, std::string Name);

  TMemoLines* const Lines = &lines_;
  // The whole text, lines ending in "\n" but the last.
  std::string Text() const;

  // Replaces every line.
  void SetText(std::string_view text);
  // Long lines wrap at the box's width (true), or scroll sideways.
  void SetWordWrap(bool wrap);
  // A font whose characters all have one width, for columns of text.
  void SetFixedPitch(bool fixed);
  // The height of one line of text.
  int LineHeight() const;

  // Marks these parts of the text as the platform marks a selection, each
  // `Length` characters from `Column` of line `Line` (from 0), replacing
  // the marks before; the caret goes to the first and the box scrolls it
  // into view. None: no marks.
  struct TMark {
    int Line = 0;
    int Column = 0;
    int Length = 0;
  };
  void SetMarks(const std::vector<TMark>& marks);

  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle bars);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);

 private:
  TMemoLines lines_{this};
};

}  // namespace toolkit

using toolkit::TMemo;
using toolkit::TScrollStyle;
