#pragma once

#include <QString>

struct MainFormControls;
struct MainState;

// The main window's part of the settings file: every persisted control in its fixed order, then
// the caption band colour, the caption font and whether the window was visible.
namespace MainFormSettings {

void SaveFormConfig(const MainFormControls& form, const MainState& state, bool visible,
                    const QString& settingsFile);

// Three steps: every control but the check boxes, then the further keys, then the check boxes,
// so that their handlers find everything else loaded. An error stops the load where it happens.
void LoadFormConfig(const MainFormControls& form, MainState& state, const QString& settingsFile);

}  // namespace MainFormSettings
