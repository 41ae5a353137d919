// The Win32 backend's form: a top-level window with the form's font, its
// shortcuts as an accelerator table, the focus it had when it was last
// active, and the entries it added to its system menu.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Control.h"

namespace toolkit::win32 {

class FormImpl : public TControl::Impl {
 public:
  FormImpl(TForm& form, HWND window);
  ~FormImpl() override;

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  TForm& Form() const { return form_; }
  HACCEL Accelerators() const { return accelerators_; }
  HFONT Font() const { return font_; }
  void SetFont(HFONT font);
  void RebuildAccelerators();
  // The control of the form that has the focus now, given back to it when
  // the form is active again (after a dialog, say).
  void FocusGained(HWND control) { lastFocus_ = control; }

  int clientWidth = 0;  // toolkit pixels; 0 until set
  int clientHeight = 0;
  // Whether the last file dropped on the form was taken.
  bool dropTaken = false;
  std::vector<std::pair<UINT, std::function<void()>>> systemMenu;

 private:
  void Activated(bool active);
  void DroppedFiles(HDROP drop);
  void RescaleTo(int dpi, const RECT& suggested);

  TForm& form_;
  // Gone with the form: a close posted for later finds it expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HWND lastFocus_ = nullptr;
};

// The font the system's dialogs use, at `window`'s dpi, for the caller to
// own; nullptr when the system does not say.
HFONT MessageFont(HWND window);

inline FormImpl& FormImplOf(const TForm& form) { return static_cast<FormImpl&>(form.GetImpl()); }

// Every form there is.
std::vector<FormImpl*>& Forms();

// The shortcut table (FormShortCuts.cpp): `form`'s shortcuts go with it, and
// an accelerator's command runs its shortcut.
void ForgetShortCuts(const FormImpl& form);
void RunShortCut(WORD command);

// The form whose top-level window is `window`, or nullptr.
FormImpl* FormOf(HWND window);

// Tells the form of `control` that the control has the focus.
void FocusGained(HWND control);

}  // namespace toolkit::win32
