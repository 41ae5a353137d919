// The controls' common part (the window library's `TControl` and
// `TWinControl`): a control lies in a `Parent` at `BoundsRect` (the parent's
// client coordinates), can be enabled, shown or hidden, and a windowed
// control takes the keyboard focus in its parent's tab order. What the
// getters return is read from the native control, so it is what the window
// shows. Each backend defines `TControl::Impl`, the native control.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Keys.h"
#include "toolkit/Types.h"

namespace toolkit {

class TWinControl;
class TForm;

// A key pressed in a control, for the window's code: setting `key` to
// Key::kNone takes it, and the control does nothing more with it.
using TKeyEvent = std::function<void(TObject* Sender, Key& key, TShiftState Shift)>;

class TControl : public TComponent {
 public:
  class Impl;
  struct ImplDeleter {
    void operator()(Impl* impl) const;
  };

  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // The form the control lies in, or the control itself when it is one.
  TForm* ParentForm() const;

  TRect BoundsRect() const;
  void SetBounds(int Left, int Top, int Width, int Height);
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);

  // The size that shows the control's content whole (its text, its items)
  // as the platform draws it.
  TSize PreferredSize() const;

  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  // For the backend.
  Impl& GetImpl() const { return *impl_; }

 protected:
  TControl(TComponent* Owner, TWinControl* Parent, std::string Name);
  // The derived class's constructor makes its native control and hands it
  // over (defined by the backend, which knows Impl).
  void SetImpl(std::unique_ptr<Impl> impl);

 private:
  friend class TWinControl;
  TWinControl* parent_;
  std::unique_ptr<Impl, ImplDeleter> impl_;
};

class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  bool Focused() const;
  void SetFocus();

  // The place in the parent's tab order, from 0; -1 for none.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // The controls that lie in this one, in the order they were made.
  const std::vector<TControl*>& Controls() const { return controls_; }

  // The backend calls these. A key pressed while the control has the focus,
  // before the native control acts on it (`repeated`: the key is held
  // down); true when the control took it, and the key and the character it
  // would type go no further.
  virtual bool KeyDown(Key key, TShiftState shift, bool repeated);
  // Whether the control takes `key` itself where the window system would
  // give it to the window (Return, Escape).
  virtual bool WantsKey(Key key) const;

 protected:
  TWinControl(TComponent* Owner, TWinControl* Parent, std::string Name);

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
  int tabOrder_ = -1;
};

// Runs `handler` on `key`; true when it took the key.
bool KeyTaken(const TKeyEvent& handler, TObject* sender, Key key, TShiftState shift);

// The windowed controls of `form` in the order Tab visits them: by tab order
// within each parent, a container's controls in its place.
std::vector<TWinControl*> TabList(const TWinControl& form);

}  // namespace toolkit

using toolkit::TControl;
using toolkit::TWinControl;
