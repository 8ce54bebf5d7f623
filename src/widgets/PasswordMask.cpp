/*
 * Password fields echo dollar signs through a proxy style that overrides only the hint for the
 * mask character.
 */
#include "PasswordMask.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class DollarMaskStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter)
      return '$';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void MaskPassword(QLineEdit* field) {
  auto* style = new DollarMaskStyle;
  // The field owns the style, so the style is deleted along with the field.
  style->setParent(field);
  field->setStyle(style);
  field->setEchoMode(QLineEdit::Password);
}
