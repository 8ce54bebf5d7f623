#pragma once

#include <QDialog>
#include <QPointer>

#include "ColorValue.h"

class QColorDialog;
class QFontDialog;
class QPushButton;

// Picks the caption's face, size, style and colour in one dialog. It opens on the face that is
// really drawn for the caption font; confirmed unchanged, the caption font stays as it was.
class CaptionFontDialog : public QDialog {
  Q_OBJECT
public:
  CaptionFontDialog(const TextFont& initial, QWidget* parent);

  TextFont SelectedFont() const;

private:
  void PickColor();
  void ShowColor();

  QFont initial_;
  QFont shown_;
  QFontDialog* fonts_;
  QPushButton* colorButton_;
  ColorValue color_;
  QPointer<QColorDialog> colors_;
};
