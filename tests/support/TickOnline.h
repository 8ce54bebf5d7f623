#pragma once

#include <QCheckBox>
#include <QTest>

#include "OnlineController.h"
#include "TMainForm.h"

// Ticks or unticks "Enabled" and lets the event loop run until going online has ended, the way
// the window shows it to a user. False when it had not ended within the limit.
inline bool TickOnline(TMainForm& form, bool ticked = true, int limitMs = 60000) {
  form.CheckBoxOnline->setChecked(ticked);
  return QTest::qWaitFor([&form] { return !form.online->GoingOnline(); }, limitMs);
}
