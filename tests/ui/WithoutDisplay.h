// The program started as a shell starts it where there is no display: no
// DISPLAY, no WAYLAND_DISPLAY and no platform named for Qt.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

inline void StartWithoutDisplay(QProcess& process, const QString& program,
                                const QStringList& arguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    env.remove(QString::fromLatin1(name));
  }
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  process.closeWriteChannel();
}
