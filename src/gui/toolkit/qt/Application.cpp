// TApplication on a QApplication.
#include "toolkit/Application.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>

#include "toolkit/Events.h"
#include "toolkit/Form.h"

namespace toolkit {

namespace {

// Makes "Tahoma" available: Debian's fonts-wine puts it outside fontconfig's
// folders, so it is loaded from there when the system does not know it.
void LoadDesignFont() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  for (const char* path :
       {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(QLatin1String(path))) QFontDatabase::addApplicationFont(QLatin1String(path));
  }
}

class QtApplication : public QApplication {
 public:
  using QApplication::QApplication;

  // Delivers every event. What escapes an event's handling is shown by the
  // standard display, and the loop goes on. The toolkit's events are caught
  // before they reach Qt; this catches the rest, at the cost of the Qt
  // frames it unwinds.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      // One failed event must not end the program and lose the user's work.
      HandleException();
      return true;
    }
  }
};

}  // namespace

class TApplication::Impl {
 public:
  Impl(int& argc, char** argv) : app(argc, argv) {}
  QtApplication app;
};

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr, "Application"), impl_(std::make_unique<Impl>(argc, argv)) {
  // The icon the program carries, as Windows programs carry theirs.
  const QString icon = QStringLiteral(":/MAINICON");
  if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  LoadDesignFont();
  Application = this;
}

TApplication::~TApplication() {
  // The forms go first, the newest first, while Qt's application still exists.
  DestroyComponents();
  Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) {
  // No display name: Qt would append it to every title, and a form's title
  // is its own.
  QApplication::setApplicationName(
      QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  QGuiApplication::setDesktopFileName(QApplication::applicationName());
}

std::string TApplication::Title() const { return QApplication::applicationName().toStdString(); }

void TApplication::Run() {
  if (mainForm_ != nullptr) mainForm_->Show();
  QApplication::exec();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

}  // namespace toolkit
