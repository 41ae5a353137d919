// A small find box laid over a corner of its parent, as text editors have:
// a line to type the text in and a button that closes it. It is hidden
// until `Execute` shows it. It says whether the text was found by its
// colour; the owner does the finding.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Control.h"

namespace toolkit {

class TFindBox : public TWinControl {
 public:
  TFindBox(TComponent* Owner, TWinControl* Parent, std::string Name);

  std::string FindText() const;
  // Shows the box with the focus in its line and its text selected, so
  // typing replaces it.
  void Execute();
  // Hides the box and runs OnClose.
  void CloseDialog();
  // False colours the line, as browsers do when a search finds nothing.
  void SetFound(bool found);
  // Whether the line shows the text as found.
  bool Found() const;

  // The text was edited.
  TNotifyEvent OnChange;
  // Return (backwards with Shift) asks for the next match.
  std::function<void(TObject* Sender, bool Backwards)> OnFind;
  // Escape or the close button; the owner puts the focus back.
  TNotifyEvent OnClose;

  // A key pressed in the box's line: Return finds, Escape closes.
  bool KeyDown(Key key, TShiftState shift, bool repeated) override;
  bool WantsKey(Key key) const override;
};

}  // namespace toolkit

using toolkit::TFindBox;
