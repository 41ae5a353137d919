// The form (VCL's `TForm`): a top-level window of fixed size with a
// system menu, a minimise and a close button but no maximise button; its
// `Caption` is the title; closing it asks the close query (`OnCloseQuery`)
// and then runs the close event (`OnClose`). Its shortcuts work wherever the
// focus is inside it, and it can take a file dropped on it.
#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "toolkit/Keys.h"

class QCloseEvent;

using TObject = QObject;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

namespace toolkit {

class TForm : public QWidget {
 public:
  explicit TForm(QWidget* owner);

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  // Runs `action` when `shortcut` is pressed anywhere in the form; the form's
  // shortcuts come before the keys of the focused control.
  void AddShortCut(TShortCut shortcut, std::function<void()> action);
  bool HasShortCut(TShortCut shortcut) const;

  // A drag carrying exactly one local file from another program may be
  // dropped on the form; `OnDropFile` gets its path and the point in the
  // form's client coordinates. Drags from this program itself are refused,
  // so that a row dragged a little too far never lands on its neighbour.
  void SetAcceptFiles(bool accept) { setAcceptDrops(accept); }
  std::function<void(const QString& path, QPoint clientPos)> OnDropFile;

 protected:
  // Asked first when the window is to close; false keeps it open.
  virtual void DoCloseQuery(bool& canClose);
  // The close event; `action` starts as caHide, which closes the main window
  // and so ends the application; caNone keeps the window open.
  virtual void DoClose(TCloseAction& action);
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::vector<TShortCut> shortcuts_;
};

// The form that `widget` lies in, if it is one.
TForm* FormOf(QWidget* widget);

}  // namespace toolkit

using toolkit::TForm;
