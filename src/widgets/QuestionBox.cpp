/*
 * Builds a non-modal Yes/No box that deletes itself and delivers the answer through a callback.
 */
#include "QuestionBox.h"

#include <QMessageBox>

QMessageBox* AskQuestion(QWidget* parent, const QString& title, const QString& text,
                         const QString& details, std::function<void(bool yes)> answered) {
  auto* box = new QMessageBox(QMessageBox::Question, title, text,
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setObjectName(QStringLiteral("QuestionBox"));
  box->setInformativeText(details);
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Escape or closing the box triggers the escape button, which is No, so answered receives false.
  QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)](int result) {
    answered(result == QMessageBox::Yes);
  });
  box->show();
  // Returned so the caller can keep track of the box or close it; it is deleted after it has been
  // answered.
  return box;
}
