// The one place a handler's failure is shown. A handler that throws does not
// take the program down: the guard catches the exception once, the error box
// shows its message (as plain text, with a full stop added), and the program
// keeps running.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>
#include <utility>

class QWidget;

namespace widgets {

class Dialogs;

// A drop whose target is no tree element: "Invalid class typecast".
class InvalidCastError : public std::runtime_error {
 public:
  InvalidCastError() : std::runtime_error("Invalid class typecast") {}
};

// A failure whose message is already display text (a path as the user sees it).
class MessageError : public std::exception {
 public:
  explicit MessageError(QString message)
      : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  [[nodiscard]] const QString& Message() const { return message_; }
  [[nodiscard]] const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// Runs work, which hands path to the model as bytes. The model's messages
// carry the path as those bytes; its read and write failures come back as
// MessageError naming the path as the user typed it ("Unable to read <path>:
// <reason>", "Unable to write to <path>"). Anything else passes unchanged.
void WithPathAsTyped(const QString& path, const std::function<void()>& work);

// The program file's name without folder and extension, all letters after
// the first in lower case; the first keeps its case ("velorin" stays
// "velorin", "VELORIN.BIN" gives "Velorin").
[[nodiscard]] QString ApplicationTitle(const QString& programPath);

// The message with a full stop added when its last character sorts after ".".
[[nodiscard]] QString ErrorBoxText(const QString& message);

// Runs handler; any exception it throws is shown through dialogs and swallowed
// (std::bad_alloc as "Not enough memory.").
// Returns false when the handler failed.
bool RunGuarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) noexcept;

}  // namespace widgets
