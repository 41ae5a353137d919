// TPaintBox on a QWidget that paints through a QPainter.
#include "toolkit/PaintBox.h"

#include <QPainter>
#include <QWidget>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit {

namespace {

// Only the three channels of TColor are used, so the colour is always fully opaque.
QColor ToQColor(TColor color) { return QColor(color.Red, color.Green, color.Blue); }

// Lets the toolkit's drawing calls reach a QPainter that exists only during one paint event; the
// canvas holds a reference and must not outlive that painter.
class PainterCanvas : public TCanvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) {}
  void FillRect(const TRect& rect, TColor color) override {
    painter_.fillRect(rect.Left, rect.Top, rect.Width(), rect.Height(), ToQColor(color));
  }
  void Line(int x1, int y1, int x2, int y2, TColor color) override {
    // The pen is set on every call because the painter keeps the last colour between calls.
    painter_.setPen(ToQColor(color));
    painter_.drawLine(x1, y1, x2, y2);
  }

 private:
  QPainter& painter_;
};

class PaintWidget : public QWidget {
 public:
  PaintWidget(TPaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {}

 protected:
  // The painter can only be opened on the widget inside this event, so OnPaint always gets a fresh
  // canvas for the current repaint.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    CallEvent(box_.OnPaint, &box_, static_cast<TCanvas&>(canvas));
  }

 private:
  TPaintBox& box_;
};

}  // namespace

TPaintBox::TPaintBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new PaintWidget(*this, qt::ContainerOf(Parent))));
}

// update only schedules a repaint through the event loop, so several Invalidate calls in a row
// lead to one paintEvent.
void TPaintBox::Invalidate() { GetImpl().Widget()->update(); }

}  // namespace toolkit
