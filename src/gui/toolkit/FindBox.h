// A small find box laid over a corner of its parent, as text editors have:
// a line to type the text in and a button that closes it. It says whether
// the text was found by its colour; the owner does the finding.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLineEdit;

namespace toolkit {

class TFindBox : public QFrame {
 public:
  explicit TFindBox(QWidget* parent);

  QString FindText() const;
  // Shows the box with its text selected, so typing replaces it.
  void Execute();
  void CloseDialog();
  // False colours the line, as browsers do when a search finds nothing.
  void SetFound(bool found);

  // The text was edited.
  std::function<void()> OnChange;
  // Return (backwards with Shift) asks for the next match.
  std::function<void(bool backwards)> OnFind;
  // Escape or the close button; the owner puts the focus back.
  std::function<void()> OnClose;

 private:
  QLineEdit* edit_;
};

}  // namespace toolkit
