#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// A Yes/No question that does not block: no nested event loop, and not modal, so the window
// under it still takes its close request. No is the default button, and closing the box answers
// No. answered runs once; the box deletes itself afterwards.
QMessageBox* AskQuestion(QWidget* parent, const QString& title, const QString& text,
                         const QString& details, std::function<void(bool yes)> answered);
