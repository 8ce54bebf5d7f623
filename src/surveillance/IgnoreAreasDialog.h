#pragma once

#include <QDialog>
#include <QList>
#include <QRectF>

class IgnoreAreasPicture;

// "Ignore areas...": the areas drawn on the camera's picture, kept when the dialog is accepted.
class IgnoreAreasDialog : public QDialog {
  Q_OBJECT
public:
  IgnoreAreasDialog(const QImage& picture, const QList<QRectF>& areas, QWidget* parent = nullptr);

  QList<QRectF> Areas() const;

private:
  IgnoreAreasPicture* picture_;
};
