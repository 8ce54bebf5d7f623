/*
 * Writes the main window's settings to the settings file and reads them back into the controls and
 * MainState. Saving follows one fixed sequence: the persisted controls, the colours, the caption
 * font, visibility, the appended controls, the trusted certificate and host key, detection, the
 * capture device and the numbered network camera keys, then a single UpdateFile. Loading reads the
 * same keys but holds back the check boxes. Value controls and state come first, then the appended
 * and detection controls, and the persisted check boxes last, because their handlers may go online
 * or arm surveillance with what is already loaded.
 */
#include "MainFormSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "ColorNames.h"
#include "ControlSettings.h"
#include "DetectionSettings.h"
#include "IniFile.h"
#include "ScreenFontHeight.h"
#include "SettingsSection.h"
#include "StoredPassword.h"
#include "MainFormControls.h"
#include "MainState.h"
#include "UpDown.h"

namespace MainFormSettings {
namespace {

// Longest font family name taken from the file; a longer stored name keeps only its first 31
// bytes.
constexpr qsizetype MaxFontNameLength = 31;
// At most this many NetworkCameraN key groups are read, whatever NetworkCameraCount says.
constexpr int MaxNetworkCameras = 20;

// The list order is the order in which these controls are saved and loaded; EditFTPPasswd is named
// again in the second field, apart from the list.
PersistedControls Persisted(const MainFormControls& form) {
  return PersistedControls{
      {form.ComboBoxDriver, form.CheckBoxOnline, form.EditRetry, form.UpDownRetry,
       form.EditFTPUser, form.EditFTPPasswd, form.EditFTPPath, form.EditFTPFilename,
       form.EditFTPHost, form.EditPort, form.UpDownPort, form.TrackBarBlur, form.TrackBarComp,
       form.CheckBoxDT, form.CheckBoxATxt, form.EditATxt, form.ComboBox_x, form.ComboBox_y,
       form.EditIrcAc, form.CheckBoxSurvLocal, form.CheckBoxSurvEmail, form.EditSurvMailTo,
       form.EditSurvLocalPath, form.CheckBoxSurvSound, form.EditSurvSoundPath, form.CheckBoxSurv},
      form.EditFTPPasswd,
      0};
}

// Keys added after every earlier one; absent, they read as unticked, the first item and empty:
// active mode, TLS when offered, FTP, the default region, no key file.
PersistedControls Appended(const MainFormControls& form) {
  return PersistedControls{{form.CheckBoxPassive, form.ComboBoxFTPTls, form.ComboBoxProtocol,
                             form.EditS3Region, form.EditSFTPKeyFile},
                           nullptr, 0};
}

// How surveillance tells motion; absent, the whole-picture measure at the default sensitivity.
PersistedControls Detection(const MainFormControls& form) {
  return PersistedControls{{form.ComboBoxSurvDetect, form.EditSurvMinArea}, nullptr, 0};
}

void SaveDetection(IniFile& file, const MainFormControls& form, const MainState& state) {
  SaveControls(file, Detection(form));
  // The ignored areas belong to no control, so they are written as one formatted string beside the
  // detection controls.
  file.WriteString(SettingsSection, "SurvIgnoreAreas", FormatIgnoredAreas(state.IgnoredAreas).toUtf8());
}

// Before CheckBoxSurv, whose loading arms surveillance with these.
void LoadDetection(const IniFile& file, const MainFormControls& form, MainState& state) {
  LoadValueControls(file, Detection(form));
  // The stored minimum area is read again raw and replaced by its parsed percent, written with up
  // to six significant digits, so the edit always holds a parsed number.
  const QByteArray minArea = file.ReadString(SettingsSection, "EditSurvMinArea", {});
  form.EditSurvMinArea->setText(
      QString::number(ParseMinAreaPercent(QString::fromUtf8(minArea)), 'g', 6));
  state.IgnoredAreas =
      ParseIgnoredAreas(QString::fromUtf8(file.ReadString(SettingsSection, "SurvIgnoreAreas", {})));
}

// Converts a point height to whole screen pixels and back, so the font lands on a pixel size: 10
// points at 96 dpi is 13.33, rounded to 13 pixels, then set as 9.75 points. A negative height
// counts by its magnitude, and the result is never below one pixel.
void ApplyFontHeight(QFont& font, int points, double dpi) {
  if (points == 0)
    return;  // the font system's default height
  // In floating point: the magnitude of the lowest 32-bit value has no int.
  const double pixels = std::max(1.0, std::nearbyint(std::fabs(static_cast<double>(points)) * dpi / 72.0));
  font.setPointSizeF(pixels * 72.0 / dpi);
}

}  // namespace

void SaveFormConfig(const MainFormControls& form, const MainState& state, bool visible,
                    const QString& settingsFile) {
  IniFile file(settingsFile);
  SaveControls(file, Persisted(form));
  const double dpi = ScreenDpi();
  file.WriteString(SettingsSection, "BrushColor", ColorToString(state.BandColor));
  file.WriteString(SettingsSection, "FontColor", ColorToString(state.CaptionFont.color));
  file.WriteString(SettingsSection, "FontName", state.CaptionFont.font.family().toUtf8());
  // This is the reverse of ApplyFontHeight: 13 pixels at 96 dpi gives 9.75, stored as 10, which
  // loads back as 13 pixels.
  file.WriteInteger(SettingsSection, "FontHeight",
                    static_cast<int>(std::lrint(ScreenPixelHeight(state.CaptionFont.font) *
                                                72.0 / dpi)));
  file.WriteBool(SettingsSection, "Visible", visible);
  SaveControls(file, Appended(form));
  file.WriteString(SettingsSection, "FTPTrustedCertificate", state.TrustedCertificate.toUtf8());
  file.WriteString(SettingsSection, "SFTPTrustedHostKey", state.TrustedHostKey.toUtf8());
  SaveDetection(file, form, state);
  file.WriteString(SettingsSection, "CaptureDeviceName", state.CaptureDeviceName.toUtf8());
  // The password scrambled like the other passwords, never in the URL.
  file.WriteInteger(SettingsSection, "NetworkCameraCount",
                    static_cast<int>(state.NetworkCameras.size()));
  // Keys are numbered from 1, so the first camera is stored under NetworkCamera1Name,
  // NetworkCamera1URL and so on.
  for (int index = 0; index < state.NetworkCameras.size(); ++index) {
    const NetworkCamera& camera = state.NetworkCameras[index];
    const QByteArray prefix = "NetworkCamera" + QByteArray::number(index + 1);
    file.WriteString(SettingsSection, prefix + "Name", camera.name.toUtf8());
    file.WriteString(SettingsSection, prefix + "URL", camera.url.toUtf8());
    file.WriteString(SettingsSection, prefix + "User", camera.user.toUtf8());
    WritePassword(file, prefix + "Password", camera.password.toUtf8());
    file.WriteString(SettingsSection, prefix + "TrustedCertificate",
                     camera.trustedCertificate.toUtf8());
  }
  // Called once, after every key has been written.
  file.UpdateFile();
}

void LoadFormConfig(const MainFormControls& form, MainState& state, const QString& settingsFile) {
  const IniFile file(settingsFile);
  const PersistedControls persisted = Persisted(form);
  // Only the non-check-box controls load here; the check boxes of this list load at the very end.
  LoadValueControls(file, persisted);

  state.BandColor = StringToColor(file.ReadString(SettingsSection, "BrushColor", {}));
  state.CaptionFont.color = StringToColor(file.ReadString(SettingsSection, "FontColor", {}));
  const QByteArray face = file.ReadString(SettingsSection, "FontName", {});
  // An empty or missing name leaves the current family unchanged.
  if (!face.isEmpty())
    state.CaptionFont.font.setFamily(QString::fromUtf8(face.left(MaxFontNameLength)));
  ApplyFontHeight(state.CaptionFont.font, file.ReadInteger(SettingsSection, "FontHeight", 0),
                  ScreenDpi());
  // A missing key means the window starts shown.
  state.StartVisible = file.ReadBool(SettingsSection, "Visible", true);
  state.TrustedCertificate =
      QString::fromUtf8(file.ReadString(SettingsSection, "FTPTrustedCertificate", {}));
  state.TrustedHostKey = QString::fromUtf8(file.ReadString(SettingsSection, "SFTPTrustedHostKey", {}));
  // A line break cannot be stored: it stands for the key's absence.
  const QByteArray deviceName = file.ReadString(SettingsSection, "CaptureDeviceName", "\n");
  // The null string tells MainState that the file names no device.
  state.CaptureDeviceName = deviceName == "\n" ? QString() : QString::fromUtf8(deviceName);
  state.NetworkCameras.clear();
  // A count of 25 reads cameras 1 to 20; a negative or missing count reads none.
  const int cameras = std::clamp(file.ReadInteger(SettingsSection, "NetworkCameraCount", 0), 0,
                                 MaxNetworkCameras);
  for (int index = 0; index < cameras; ++index) {
    const QByteArray prefix = "NetworkCamera" + QByteArray::number(index + 1);
    NetworkCamera camera = NetworkCamera::FromTyped(
        QString::fromUtf8(file.ReadString(SettingsSection, prefix + "Name", {})),
        QString::fromUtf8(file.ReadString(SettingsSection, prefix + "URL", {})),
        QString::fromUtf8(file.ReadString(SettingsSection, prefix + "User", {})),
        QString::fromUtf8(ReadPassword(file, prefix + "Password")));
    camera.trustedCertificate =
        QString::fromUtf8(file.ReadString(SettingsSection, prefix + "TrustedCertificate", {}));
    // Cameras without a name, or not usable, are dropped, so the next save renumbers the rest
    // without gaps.
    if (!camera.name.isEmpty() && camera.Usable())
      state.NetworkCameras.append(camera);
  }
  // Before CheckBoxOnline, whose loading may go online.
  LoadValueControls(file, Appended(form));
  // CheckBoxPassive is set here, ahead of CheckBoxOnline in the persisted list.
  LoadCheckBoxes(file, Appended(form));
  LoadDetection(file, form, state);

  // Last step: the handlers of CheckBoxOnline and CheckBoxSurv run with every other setting
  // already loaded.
  LoadCheckBoxes(file, persisted);
}

}  // namespace MainFormSettings
