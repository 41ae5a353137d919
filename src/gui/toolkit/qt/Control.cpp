// TControl and TWinControl on Qt widgets.
#include <QApplication>
#include <QVariant>

#include "toolkit/Form.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtKeys.h"
#include "toolkit/qt/QtWidget.h"

namespace toolkit {

namespace {
// This is the name of the dynamic property through which each widget points back to its TControl,
// for ControlOf to read.
constexpr char kControlProperty[] = "asrkitControl";
}

// The widget takes the control's name and address; only windowed controls get their keys routed,
// so a TLabel gets none.
TControl::Impl::Impl(TControl& control, QWidget* widget) : widget_(widget) {
  widget->setObjectName(qt::ToQt(control.Name()));
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(&control)));
  if (auto* windowed = dynamic_cast<TWinControl*>(&control)) qt::RouteKeys(*widget, *windowed);
}

TControl::Impl::~Impl() {
  // When widget_ is already null, nothing is deleted here.
  if (widget_ != nullptr) {
    // Traced back to no control while Qt takes it apart.
    widget_->setProperty(kControlProperty, QVariant());
    // Deleting the widget also deletes the Qt widgets parented to it.
    delete widget_.data();
  }
}

// This is defined here, where Impl is a complete type, as std::default_delete requires.
void TControl::ImplDeleter::operator()(Impl* impl) const { std::default_delete<Impl>()(impl); }

// The pointer moves from a default-deleting unique_ptr into impl_, which deletes through
// ImplDeleter.
void TControl::SetImpl(std::unique_ptr<Impl> impl) { impl_.reset(impl.release()); }

TRect TControl::BoundsRect() const {
  // geometry() is relative to the parent widget and excludes any window frame.
  const QRect r = GetImpl().Widget()->geometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  GetImpl().Widget()->setGeometry(Left, Top, Width, Height);
}

bool TControl::Enabled() const { return GetImpl().Widget()->isEnabled(); }

void TControl::SetEnabled(bool enabled) { GetImpl().Widget()->setEnabled(enabled); }

// This is false while any ancestor is hidden, even after SetVisible(true).
bool TControl::Visible() const { return GetImpl().Widget()->isVisible(); }

void TControl::SetVisible(bool visible) { GetImpl().Widget()->setVisible(visible); }

TSize TControl::PreferredSize() const {
  // The hint can be invalid, (-1, -1), for a widget with no layout, and it is passed through
  // unchanged.
  const QSize size = GetImpl().Widget()->sizeHint();
  return {size.width(), size.height()};
}

TPoint TControl::ClientToScreen(TPoint point) const {
  const QPoint p = GetImpl().Widget()->mapToGlobal(QPoint(point.X, point.Y));
  return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  const QPoint p = GetImpl().Widget()->mapFromGlobal(QPoint(point.X, point.Y));
  return {p.x(), p.y()};
}

bool TWinControl::Focused() const { return GetImpl().Widget()->hasFocus(); }

void TWinControl::SetFocus() { GetImpl().Widget()->setFocus(Qt::OtherFocusReason); }

namespace qt {

QWidget* WidgetOf(const TControl& control) { return control.GetImpl().Widget(); }

QWidget* ContainerOf(TWinControl* parent) {
  // A null parent gives a null Qt parent, so the new widget has no container.
  return parent == nullptr ? nullptr : parent->GetImpl().Widget();
}

// Walks up the parent widgets to the first one tagged with a control, so an inner widget such as a
// find box's line maps to its control; returns null when none is tagged, and a widget whose tag
// the Impl destructor cleared is no longer traced.
TControl* ControlOf(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    const QVariant control = widget->property(kControlProperty);
    if (control.isValid()) return static_cast<TControl*>(control.value<void*>());
  }
  return nullptr;
}

}  // namespace qt
}  // namespace toolkit
