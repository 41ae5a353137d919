#include "toolkit/Control.h"

#include <algorithm>

#include "toolkit/Events.h"
#include "toolkit/Form.h"

namespace toolkit {

TControl::TControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TComponent(Owner, std::move(Name)), parent_(Parent) {
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TControl::~TControl() {
  // What this control owns lies in its native control: it goes first.
  DestroyComponents();
  impl_.reset();
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control->parent_ != nullptr) control = control->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

TWinControl::TWinControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {}

TWinControl::~TWinControl() {
  // What it owns goes while its list of controls is still there for them to
  // leave; a control that another component owns outlives its parent
  // without one.
  DestroyComponents();
  for (TControl* control : controls_) control->parent_ = nullptr;
}

bool TWinControl::KeyDown(Key /*key*/, TShiftState /*shift*/, bool /*repeated*/) { return false; }

bool TWinControl::WantsKey(Key /*key*/) const { return false; }

bool KeyTaken(const TKeyEvent& handler, TObject* sender, Key key, TShiftState shift) {
  if (!handler || key == Key::kNone) return false;
  CallEvent(handler, sender, key, shift);
  return key == Key::kNone;
}

void TWinControl::SetTabOrder(int order) {
  tabOrder_ = order;
  if (TForm* form = ParentForm()) form->TabOrderChanged();
}

namespace {

void AppendTabList(const TWinControl& parent, std::vector<TWinControl*>& list) {
  std::vector<TWinControl*> ordered;
  for (TControl* control : parent.Controls()) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed != nullptr && windowed->TabOrder() >= 0) ordered.push_back(windowed);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (TWinControl* control : ordered) {
    if (control->Controls().empty()) {
      list.push_back(control);
    } else {
      AppendTabList(*control, list);
    }
  }
}

}  // namespace

std::vector<TWinControl*> TabList(const TWinControl& form) {
  std::vector<TWinControl*> list;
  AppendTabList(form, list);
  return list;
}

}  // namespace toolkit
