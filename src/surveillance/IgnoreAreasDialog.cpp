/*
 * Stacks a hint, the editable picture and the OK and Cancel buttons in one column. The picture
 * widget owns the area list, and Areas returns its current state however the dialog was closed.
 */
#include "IgnoreAreasDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "IgnoreAreasPicture.h"

IgnoreAreasDialog::IgnoreAreasDialog(const QImage& picture, const QList<QRectF>& areas,
                                     QWidget* parent)
    : QDialog(parent), picture_(new IgnoreAreasPicture(picture, areas, this)) {
  setObjectName(QStringLiteral("IgnoreAreasDialog"));
  setWindowTitle(tr("Ignore areas"));
  auto* hint = new QLabel(
      tr("Drag a rectangle where motion does not count; right-click one to remove it."),
      this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(hint);
  column->addWidget(picture_);
  column->addWidget(buttons);
  // The dialog is fixed to its layout's size, and the picture widget has a fixed size too, so the
  // picture is shown at its own size and never scaled.
  column->setSizeConstraint(QLayout::SetFixedSize);
}

QList<QRectF> IgnoreAreasDialog::Areas() const {
  return picture_->Areas();
}
