#pragma once

#include <QDialog>

#include "ColorValue.h"

class QFontDialog;
class QPushButton;

// Picks the caption's face, size, style and colour in one dialog.
class CaptionFontDialog : public QDialog {
  Q_OBJECT
public:
  CaptionFontDialog(const TextFont& initial, QWidget* parent);

  TextFont SelectedFont() const;

private:
  void PickColor();
  void ShowColor();

  QFontDialog* fonts_;
  QPushButton* colorButton_;
  ColorValue color_;
};
