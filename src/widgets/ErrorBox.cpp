#include "widgets/ErrorBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <new>

#include "scheme/Errors.h"
#include "widgets/Dialogs.h"
#include "widgets/Text.h"

namespace widgets {

void WithPathAsTyped(const QString& path, const std::function<void()>& work) {
  try {
    work();
  } catch (const scheme::ReadError& e) {
    throw MessageError(QStringLiteral("Unable to read %1: %2").arg(path, ToQString(e.Reason())));
  } catch (const scheme::WriteError&) {
    throw MessageError(QStringLiteral("Unable to write to %1").arg(path));
  }
}

QString ApplicationTitle(const QString& programPath) {
  const QString base = QFileInfo(programPath).completeBaseName();
  if (base.isEmpty()) return base;
  return base.left(1) + base.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

bool RunGuarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) noexcept {
  QString message;
  try {
    handler();
    return true;
  } catch (const MessageError& e) {
    message = e.Message();
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Not enough memory");  // not the exception's name
  } catch (const std::exception& e) {
    message = ToQString(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  try {
    dialogs.ShowError(parent, ApplicationTitle(QCoreApplication::applicationFilePath()),
                      ErrorBoxText(message));
  } catch (...) {
    // Nothing left to show it with; the program keeps running all the same.
  }
  return false;
}

}  // namespace widgets
