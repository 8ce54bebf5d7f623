/*
 * Saves and loads the listed controls in the settings section, keyed by each control's object
 * name. The password control goes through the password helpers. Other controls are handled by
 * exact widget class, and any other class is skipped. LoadValueControls leaves check boxes alone;
 * LoadCheckBoxes sets them in a pass of its own.
 */
#include "ControlSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <cstdint>

#include "IniFile.h"
#include "SettingsSection.h"
#include "StoredPassword.h"
#include "UpDown.h"

namespace {

// Compares the exact class, not inheritance: a subclass of QLineEdit matches no branch, so each
// control takes at most one branch.
template <typename Control>
Control* Exactly(QWidget* widget) {
  return widget->metaObject() == &Control::staticMetaObject ? static_cast<Control*>(widget)
                                                            : nullptr;
}

// The object name is the ini key, so renaming a control loses its saved value.
QByteArray KeyOf(const QWidget* control) {
  return control->objectName().toUtf8();
}

}  // namespace

void SaveControls(IniFile& file, const PersistedControls& persisted) {
  for (QWidget* control : persisted.controls) {
    const QByteArray key = KeyOf(control);
    // Tested first: the password field is also a QLineEdit and must not go through WriteString.
    if (control == persisted.password)
      WritePassword(file, key, persisted.password->text().toUtf8());
    else if (auto* edit = Exactly<QLineEdit>(control))
      file.WriteString(SettingsSection, key, edit->text().toUtf8());
    else if (auto* combo = Exactly<QComboBox>(control))
      file.WriteInteger(SettingsSection, key, combo->currentIndex());
    else if (auto* slider = Exactly<QSlider>(control))
      file.WriteInteger(SettingsSection, key, slider->value());
    else if (auto* upDown = Exactly<UpDown>(control))
      file.WriteInteger(SettingsSection, key, upDown->Position());
    else if (auto* box = Exactly<QCheckBox>(control))
      file.WriteBool(SettingsSection, key, box->isChecked());
  }
}

void LoadValueControls(const IniFile& file, const PersistedControls& persisted) {
  for (QWidget* control : persisted.controls) {
    const QByteArray key = KeyOf(control);
    if (control == persisted.password) {
      // The password control is taken to be a QLineEdit, with no class check.
      static_cast<QLineEdit*>(control)->setText(QString::fromUtf8(ReadPassword(file, key)));
    } else if (auto* edit = Exactly<QLineEdit>(control)) {
      edit->setText(QString::fromUtf8(file.ReadString(SettingsSection, key, QByteArray())));
    } else if (auto* combo = Exactly<QComboBox>(control)) {
      const int index = file.ReadInteger(SettingsSection, key, 0);
      // An index outside the list, such as 5 in a three-item box, clears the selection rather than
      // picking an item.
      combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    } else if (auto* slider = Exactly<QSlider>(control)) {
      slider->setValue(file.ReadInteger(SettingsSection, key, 0));  // brought into its range
    } else if (auto* upDown = Exactly<UpDown>(control)) {
      // The position is a 16-bit number: higher bits are lost.
      const auto position = static_cast<std::int16_t>(
          file.ReadInteger(SettingsSection, key, persisted.upDownDefault));
      upDown->SetPosition(position);
    }
  }
}

// A missing key leaves the box unticked.
void LoadCheckBoxes(const IniFile& file, const PersistedControls& persisted) {
  for (QWidget* control : persisted.controls) {
    if (auto* box = Exactly<QCheckBox>(control))
      box->setChecked(file.ReadBool(SettingsSection, KeyOf(control), false));
  }
}
