/*
 * Waits up to five seconds for a visible modal dialog, lets the caller fill it in, then accepts or
 * rejects it.
 */
#include "DialogAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

void AnswerOpenDialog(bool accept, const std::function<void(QWidget*)>& fill) {
  QDialog* dialog = nullptr;
  const bool shown = QTest::qWaitFor([&dialog] {
    dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible();
  }, 5000);
  ASSERT_TRUE(shown) << "no dialog opened";
  if (fill)
    fill(dialog);
  accept ? dialog->accept() : dialog->reject();
}
