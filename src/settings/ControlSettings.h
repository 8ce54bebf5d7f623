#pragma once

#include <QList>

class IniFile;
class QLineEdit;
class QWidget;

// Saves and loads controls under their object names. Only edits, drop-down lists, sliders,
// up-downs and check boxes take part, by exact class; the password edit is stored scrambled.
// Applying a loaded value acts like the user's own change, so the controls' handlers run.
struct PersistedControls {
  QList<QWidget*> controls;  // in the order a save writes them
  const QLineEdit* password = nullptr;
  int upDownDefault = 0;
};

void SaveControls(IniFile& file, const PersistedControls& persisted);
// Everything but the check boxes.
void LoadValueControls(const IniFile& file, const PersistedControls& persisted);
void LoadCheckBoxes(const IniFile& file, const PersistedControls& persisted);
