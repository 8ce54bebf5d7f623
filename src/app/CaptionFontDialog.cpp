#include "CaptionFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "ModalDialog.h"

namespace {

// The face fontconfig really draws for the font (DejaVu Sans for a missing Verdana), with the
// font's size and style.
QFont DrawnFont(const QFont& font) {
  QFont drawn = font;
  drawn.setFamily(QFontInfo(font).family());
  return drawn;
}

bool SameChoice(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.bold() == b.bold() &&
         a.italic() == b.italic() && a.underline() == b.underline() &&
         a.strikeOut() == b.strikeOut();
}

}  // namespace

CaptionFontDialog::CaptionFontDialog(const TextFont& initial, QWidget* parent)
    : QDialog(parent),
      initial_(initial.font),
      shown_(DrawnFont(initial.font)),
      fonts_(new QFontDialog(shown_, this)),
      colorButton_(new QPushButton(tr("Colour..."), this)),
      color_(initial.color) {
  setWindowTitle(tr("Font"));
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setCurrentFont(shown_);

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
  // Unchanged, the font stays as stored (its name "Verdana" too), not the face drawn for it.
  const QFont chosen = fonts_->currentFont();
  return TextFont{SameChoice(chosen, shown_) ? initial_ : chosen, color_};
}

// Not waited for: the colour is taken when the user confirms it.
void CaptionFontDialog::PickColor() {
  if (RaiseIfOpen(colors_))
    return;
  colors_ = new QColorDialog(ToQColor(color_), this);
  colors_->setAttribute(Qt::WA_DeleteOnClose);
  connect(colors_, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
    color_ = ColorValueOf(chosen);
    ShowColor();
  });
  ShowModal(colors_);
}

void CaptionFontDialog::ShowColor() {
  QPixmap swatch(16, 16);
  swatch.fill(ToQColor(color_));
  colorButton_->setIcon(QIcon(swatch));
}
