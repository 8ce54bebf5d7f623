#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Arrow buttons bound to an edit field. The position always stays inside the range and is shown
// in the edit; typing a number into the edit moves the position (a number beyond the range counts
// as the nearest bound, a text that is no number leaves the last position). When the edit loses the
// focus it shows the position again, the number that will be used.
class UpDown : public QWidget {
  Q_OBJECT
public:
  UpDown(QLineEdit* associate, int minimum, int maximum, bool thousands, QWidget* parent);

  int Position() const { return position_; }
  void SetPosition(int position);
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  void Step(int delta);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // In the tab chain it shows its focus with a frame, and the arrow keys step it.
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void AssociateEdited(const QString& text);
  QString Format(int value) const;

  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int minimum_;
  int maximum_;
  bool thousands_;
  int position_;
};
