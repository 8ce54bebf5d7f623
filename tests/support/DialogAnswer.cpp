#include "DialogAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

void AnswerNextDialog(bool accept, const std::function<void(QWidget*)>& fill) {
  QTimer::singleShot(0, [accept, fill] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (fill)
      fill(dialog);
    accept ? dialog->accept() : dialog->reject();
  });
}
