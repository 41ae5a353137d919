#include "toolkit/Application.h"

#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>

#include "toolkit/DialogSeam.h"
#include "toolkit/Text.h"

namespace toolkit {

void LoadDesignFont() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  for (const char* path :
       {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(QLatin1String(path))) QFontDatabase::addApplicationFont(QLatin1String(path));
  }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("asrkit"));
  // No display name: Qt would append it to every title, and the title is
  // the opened archive's path and nothing else.
  setDesktopFileName(QStringLiteral("asrkit"));
  LoadDesignFont();
}

TApplication::~TApplication() {
  // The forms go first, the newest first, while the application still exists.
  while (!forms_.empty()) forms_.pop_back();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // One failed event must not end the program and lose the user's work.
    ShowException(CurrentException());
    return true;
  }
}

void TApplication::Run() {
  if (!forms_.empty()) forms_.front()->show();
  exec();
}

void ShowException(const Exception& exception) {
  if (QApplication::instance() == nullptr) {
    std::fprintf(stderr, "asrkit-gui: %s\n", exception.Message().toLocal8Bit().constData());
    return;
  }
  DialogRequest request;
  request.kind = DialogKind::kError;
  request.text = exception.Message();
  request.caption = QApplication::applicationName();
  if (AskResponder(request)) return;
  QMessageBox::critical(nullptr, request.caption, request.text);
}

Exception CurrentException() {
  try {
    throw;
  } catch (const Exception& exception) {
    return exception;
  } catch (const std::bad_alloc&) {
    return Exception(QStringLiteral("Out of memory"));
  } catch (const std::exception& exception) {
    return Exception(AnsiToString(exception.what()));
  } catch (...) {
    return Exception(QString());
  }
}

void RunGuarded(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const Exception& exception) {
    ShowException(exception);
  } catch (...) {
    try {
      throw Exception(QString());
    } catch (const Exception& exception) {
      ShowException(exception);
    }
  }
}

}  // namespace toolkit
