// The Qt backend's native control: a widget that the toolkit control owns
// and deletes with itself (unless Qt has deleted it with its parent first),
// marked with its control so that a widget can be traced back to it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "toolkit/Control.h"

namespace toolkit {

class TControl::Impl {
 public:
  Impl(TControl& control, QWidget* widget);
  virtual ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  QWidget* Widget() const { return widget_.data(); }

 private:
  QPointer<QWidget> widget_;
};

namespace qt {

// The widget of `control`, as its own class.
template <typename W>
W& WidgetAs(const TControl& control) {
  return *static_cast<W*>(control.GetImpl().Widget());
}

// The widget the controls of `parent` are made in; nullptr for none.
QWidget* ContainerOf(TWinControl* parent);

// The toolkit control `widget` belongs to: itself or the nearest of its
// parents that is one; nullptr when none is.
TControl* ControlOf(const QWidget* widget);

// The toolkit's UTF-8 text and Qt's.
inline QString ToQt(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace qt
}  // namespace toolkit
