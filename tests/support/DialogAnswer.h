#pragma once

#include <functional>

class QWidget;

// Answers the next modal dialog as a user would: fills it in, then confirms or cancels it.
void AnswerNextDialog(bool accept, const std::function<void(QWidget*)>& fill = {});
