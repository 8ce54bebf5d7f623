#pragma once

#include <functional>

class QWidget;

// Answers the modal dialog that a click has just opened, as a user would: waits for it to show,
// fills it in, then confirms or cancels it. The dialog's answer has been taken on return.
void AnswerOpenDialog(bool accept, const std::function<void(QWidget*)>& fill = {});
