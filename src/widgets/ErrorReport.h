#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The one place where an error that escapes a user-interface handler is shown: a message box
// with the error's text and the application's title; the program goes on at once, without waiting
// for the box to be dismissed (ErrorReportBoxes).
namespace ErrorReport {

// The error's text as the box shows it: a full stop is appended when the last character sorts
// after ".".
QString MessageText(const QString& error);

void Show(const QString& error);

// Runs the action; an error escaping it is shown. Returns false when that happened.
bool Guard(const std::function<void()>& action);

// Wraps a handler for a signal connection, so every handler ends the same way on an error.
inline auto Guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] { Guard(handler); };
}

// The main window: while it is shown, the boxes belong to it and stay above it.
void SetOwner(QWidget* window);

// Replaces the message box, for tests that run without a user.
using Presenter = std::function<void(const QString& caption, const QString& text)>;
void SetPresenter(Presenter presenter);

}  // namespace ErrorReport
