#include "CaptionFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

CaptionFontDialog::CaptionFontDialog(const TextFont& initial, QWidget* parent)
    : QDialog(parent),
      fonts_(new QFontDialog(initial.font, this)),
      colorButton_(new QPushButton(QStringLiteral("Colour..."), this)),
      color_(initial.color) {
  setWindowTitle(QStringLiteral("Font"));
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setCurrentFont(initial.font);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addWidget(colorButton_, 0, Qt::AlignLeft);
  layout->addWidget(buttons);

  connect(colorButton_, &QPushButton::clicked, this, &CaptionFontDialog::PickColor);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowColor();
}

TextFont CaptionFontDialog::SelectedFont() const {
  return TextFont{fonts_->currentFont(), color_};
}

void CaptionFontDialog::PickColor() {
  const QColor chosen = QColorDialog::getColor(ToQColor(color_), this);
  if (chosen.isValid()) {
    color_ = ColorValueOf(chosen);
    ShowColor();
  }
}

void CaptionFontDialog::ShowColor() {
  QPixmap swatch(16, 16);
  swatch.fill(ToQColor(color_));
  colorButton_->setIcon(QIcon(swatch));
}
