#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

// What a user saw of a trust question before answering it.
struct Question {
  bool shown = false;
  QString text;
  QString details;
  bool defaultNo = false;
};

inline QMessageBox* OpenQuestion() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QStringLiteral("QuestionBox") && window->isVisible())
      return qobject_cast<QMessageBox*>(window);
  return nullptr;
}

// Clicks the button of the next question box once it shows, keeping its texts. Stopped when the
// returned timer is deleted.
inline std::unique_ptr<QTimer> AnswerQuestion(QMessageBox::StandardButton button, Question& seen) {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), button, &seen] {
    auto* box = OpenQuestion();
    if (!box)
      return;
    timer->stop();
    seen = {true, box->text(), box->informativeText(),
            box->defaultButton() == box->button(QMessageBox::No)};
    box->button(button)->click();
  });
  timer->start(20);
  return timer;
}
