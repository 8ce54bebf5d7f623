#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box: credits and a link to the maker's web page.
class TAboutForm : public QDialog {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget* parent = nullptr);

  static const QUrl MakerPage;

  QPlainTextEdit* MemoAbout;
  QPushButton* ButtonClose;
  QLabel* LabelWWW;

  void ButtonCloseClick();
  void LabelWWWMouseEnter();
  void LabelWWWMouseLeave();
  void LabelWWWClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetLinkColor(Qt::GlobalColor color);
};
