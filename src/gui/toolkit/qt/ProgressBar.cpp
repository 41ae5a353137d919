// TProgressBar on a QProgressBar.
#include "toolkit/ProgressBar.h"

#include <QMetaObject>
#include <QProgressBar>
#include <algorithm>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

TProgressBar::TProgressBar(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  auto* bar = new QProgressBar(qt::ContainerOf(Parent));
  bar->setTextVisible(false);
  SetImpl(std::make_unique<Impl>(*this, bar));
  lastFlush_ = std::chrono::steady_clock::now();
  Show(false);
}

void TProgressBar::PostFlush() {
  // Dropped with the widget if the bar goes first.
  QMetaObject::invokeMethod(
      GetImpl().Widget(), [this] { Flush(); }, Qt::QueuedConnection);
}

void TProgressBar::Show(bool repaintNow) {
  auto& bar = qt::WidgetAs<QProgressBar>(*this);
  // A range of 0..0 would make Qt's bar a busy indicator; an empty bar is meant.
  bar.setRange(0, std::max(max_, 1));
  bar.setValue(position_);
  if (repaintNow) bar.repaint();
}

}  // namespace toolkit
