// The toolkit's test API: the user's input as the window system delivers
// it, and what the window shows, for tests that drive a form on any
// backend. Compiled only into tests; each backend implements it
// (qt/Testing.cpp). Dialogs, boxes, menus and drags are answered through the
// dialog seam (DialogSeam.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Keys.h"
#include "toolkit/Picture.h"
#include "toolkit/Types.h"

namespace toolkit {

class TButton;
class TControl;
class TForm;
class TImageView;
class TMemo;
class TStringGrid;
class TWinControl;

namespace testing {

// ---- the message loop ----
// Before the application object is made: where the backend can run without
// a screen and nothing says otherwise, the tests run so.
void UseHeadlessPlatform();
// Handles what is waiting: posted calls, deferred repaints, dropped files.
void ProcessEvents();
// Handles messages for `milliseconds`.
void Wait(int milliseconds);
// Paints the whole form now, as the window system asks when it shows it.
void PaintNow(TForm& form);
// Shows `form` and waits until it is on the screen; false when it never is.
bool ShowAndWait(TForm& form);
// Makes `form` the active window, as shortcuts need; false when it cannot.
bool Activate(TForm& form);

// ---- input ----
// A left click in the middle of the button; a disabled one ignores it.
void Click(TButton& button);
// A key pressed and released in the control that has the focus.
void PressKey(Key key, TShiftState shift = 0);
inline void PressKey(char letter, TShiftState shift = 0) { PressKey(CharKey(letter), shift); }
// Each character of `text` (ASCII) typed into the control that has the focus.
void TypeText(std::string_view text);
// A left click, or a double click, at `pos` in the control's client area.
void ClickAt(TControl& control, TPoint pos);
void DoubleClickAt(TControl& control, TPoint pos);
// A left click on body row `row` of the grid, scrolled into view first.
void ClickRow(TStringGrid& grid, int row);
// A right click on body row `row`: the press, then the context menu.
void RightClickRow(TStringGrid& grid, int row);
// Body row `row` dragged away with the left button held.
void DragRow(TStringGrid& grid, int row);
// A drag from another program that carries `files` (local paths; none for a
// drag with no file), dropped at `pos` in the form's client area; true when
// the form took it.
bool DropFiles(TForm& form, const std::vector<std::string>& files, TPoint pos);
// One notch of the mouse wheel at `pos` in the control's client area: up
// (away from the user) for a positive `delta`, 120 a notch.
void Wheel(TControl& control, TPoint pos, int delta, TShiftState shift = 0);
// The title bar's close button; true when the form closed.
bool CloseByUser(TForm& form);

// How many messages (events on Qt) the control's native window and its
// parts got while `action` ran, the notices they sent their parent too:
// what an action costs the window system, whatever the machine's speed.
int CountMessages(TControl& control, const std::function<void()>& action);

// ---- what the window shows ----
// The control that has the keyboard focus (a control's inner parts count as
// the control), or nullptr.
TWinControl* FocusedControl();
// The windowed controls of `form` in the order Tab goes through them,
// disabled ones included.
std::vector<TWinControl*> TabChain(TForm& form);
// The topmost control at `pos` in the form's client area, or nullptr.
TControl* ControlAt(TForm& form, TPoint pos);
// Cell (col, row) as the grid shows it, in UTF-8; the header row too.
std::string ShownCell(TStringGrid& grid, int col, int row);
// The tooltip the control shows with the mouse resting at `pos` in its
// client area, in UTF-8, or empty for none.
std::string ToolTipAt(TControl& control, TPoint pos);

struct TShownFont {
  std::string Family;
  int PixelHeight = 0;
  bool FixedPitch = false;
};
TShownFont ShownFont(TControl& control);

// The title bar and frame of a form.
bool IsResizable(TForm& form);
bool HasMinimizeButton(TForm& form);
bool HasMaximizeButton(TForm& form);
bool HasIcon(TForm& form);

// The titles of the application's visible top-level windows.
std::vector<std::string> WindowTitles();
// Whether a modal window (a dialog or a box) is open.
bool ModalShown();

// A modal window (a box or a dialog) shown for real, with no responder on
// the dialog seam: its title and its frame on the screen.
struct TShownModal {
  std::string Title;
  TRect Frame;
};
// Whether modal windows can be shown for real here (not where there is no screen).
bool CanShowModals();
// Runs `action` and closes each modal window it shows for real, as the
// window's close button would, once it is on the screen.
std::vector<TShownModal> CloseModalsShownBy(const std::function<void()>& action);

// The control as it is on the screen, painted now.
TPicture Grab(TControl& control);
// The picture of the view at its scale, without the room around it.
TPicture GrabPicture(TImageView& view);

// The marked texts of the box (SetMarks), in order, and the line the caret
// is on; whether the caret's line is in view.
std::vector<std::string> MarkedTexts(TMemo& memo);
int CaretLine(TMemo& memo);
bool CaretInView(TMemo& memo);

}  // namespace testing
}  // namespace toolkit
