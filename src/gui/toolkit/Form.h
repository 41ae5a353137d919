// The form (the window library's `TForm`): a top-level window whose
// `Caption` is its title. Its `BorderStyle` and `BorderIcons` say whether
// the user can resize or maximise it; its `Font` is its controls' font.
// Closing it, by the user or by `Close`, asks `OnCloseQuery` and then runs
// `OnClose`. Its shortcuts work wherever the focus is inside it, and it can
// take a file dropped on it from another program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Keys.h"

namespace toolkit {

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TBorderStyle { bsSizeable, bsSingle };

// Which buttons the title bar has besides close.
struct TBorderIcons {
  bool biSystemMenu = true;
  bool biMinimize = true;
  bool biMaximize = true;
  friend bool operator==(const TBorderIcons&, const TBorderIcons&) = default;
};

// A font by its family name and its size in points.
struct TFont {
  std::string Name;
  int Size = 8;
  friend bool operator==(const TFont&, const TFont&) = default;
};

// Where a shortcut works: anywhere in its form, or in every window of the
// application.
enum class TShortCutScope { kForm, kApplication };

class TForm : public TWinControl {
 public:
  // A window of its own. A form owned by another form stays over it, goes
  // with it, and is not the main window: closing it ends nothing else.
  TForm(TComponent* Owner, std::string Name);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);

  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);

  // The window with its frame and title bar, in screen coordinates; before
  // it is first shown, the frame is the platform's guess.
  TRect FrameRect() const;
  // Moves the window so that its frame's top-left corner is at `pos`.
  void MoveFrameTo(TPoint pos);
  // The part of the screen the window is on that windows may use (without
  // task bars and docks).
  TRect WorkArea() const;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  void Show();
  // Closes the form as its close button would: asks OnCloseQuery, runs OnClose.
  void Close();

  // Runs `action` when `shortcut` is pressed; the shortcuts come before the
  // keys of the focused control.
  void AddShortCut(TShortCut shortcut, std::function<void()> action,
                   TShortCutScope scope = TShortCutScope::kForm);
  bool HasShortCut(TShortCut shortcut) const;

  // Adds an entry at the end of the window's system menu (the menu of the
  // title bar's icon); false where the window system gives the program no
  // such menu.
  bool AddSystemMenuItem(std::string_view caption, std::function<void()> action);

  // Whether a file from another program may be dropped on the form. It takes
  // a drag that carries exactly one local file; `OnDropFile` gets its path
  // and the point in the form's client coordinates. Drags from this program
  // itself are refused, so that a row dragged a little too far never lands
  // on its neighbour.
  void SetAcceptFiles(bool accept);

  // Asked first when the form is to close; false keeps it open.
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
  // The close event; `Action` starts as caHide, which closes the main form
  // and so ends the application; caNone keeps the form open; caFree closes
  // it and destroys it once the event is over, when its owner made it.
  std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;
  std::function<void(TObject* Sender, const std::string& FileName, TPoint MousePos)> OnDropFile;
  TNotifyEvent OnCreate;
  // The client area changed size (also when it is first shown).
  TNotifyEvent OnResize;

  // The backend calls these. A drag from another program offers `files`
  // (local paths; an empty one for an item that is no local file): whether
  // the form takes it; and the drop of what it took, at `pos` in its client
  // coordinates.
  bool AcceptsDrop(const std::vector<std::string>& files) const;
  void DropFile(const std::string& file, TPoint pos);
  bool CloseQuery();
  TCloseAction DoClose();
  // A control of the form changed its place in the tab order.
  void TabOrderChanged();

 private:
  // The backend's part.
  void ApplyBorder();
  void ApplyFont();
  void BindShortCut(TShortCut shortcut, std::function<void()> action, TShortCutScope scope);

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TBorderIcons borderIcons_;
  TFont font_;
  std::vector<TShortCut> shortcuts_;
};

}  // namespace toolkit

using toolkit::caFree;
using toolkit::caHide;
using toolkit::caMinimize;
using toolkit::caNone;
using toolkit::TCloseAction;
using toolkit::TForm;
