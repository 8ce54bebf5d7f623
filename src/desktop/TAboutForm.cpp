/*
 * Builds the About dialog by hand at fixed pixel positions. It holds a read-only credits memo, an
 * Ok button that closes the dialog, and a small label with the maker page's host that acts as a
 * link. The label has no click signal of its own: the dialog filters its events to recolour it on
 * hover and to open the page on a left-button release.
 */
#include "TAboutForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "MakerPage.h"

// The label shows only this URL's host; a click opens the whole URL.
const QUrl TAboutForm::MakerPage(QString::fromLatin1(MakerWebAddress));

namespace {

// The size is set in pixels, matching the fixed pixel geometry of the children.
QFont Verdana(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Short enough that all six lines show in the memo with the faces Debian draws for Verdana.
const char* const Credits = QT_TRANSLATE_NOOP(
    "TAboutForm",
    "Built with GCC 12 and Qt 6.4.\n"
    "Gaussian blur by Mara Lindqvist.\n"
    "Capture: GStreamer 1.22 by the GStreamer team.\n"
    "Tray menu: Qt 6.4 by The Qt Company.\n"
    "\n"
    "Thanks: Jonas Weber (testing), Ines Duarte (cameras).");

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("Lorvex by Mara Lindqvist"));
  // A title bar with a close button only; no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(382, 148);
  setFont(Verdana(11));
  setModal(true);

  MemoAbout = new QPlainTextEdit(this);
  MemoAbout->setObjectName(QStringLiteral("MemoAbout"));
  MemoAbout->setGeometry(8, 8, 369, 89);
  MemoAbout->setFont(Verdana(12));
  MemoAbout->setFrameShape(QFrame::NoFrame);
  // Read-only and out of the keyboard's way, yet drawn in the normal text colour: a disabled
  // memo greys its text out until it can hardly be read.
  MemoAbout->setReadOnly(true);
  MemoAbout->setFocusPolicy(Qt::NoFocus);
  MemoAbout->setTextInteractionFlags(Qt::NoTextInteraction);
  MemoAbout->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Without scroll bars, credits longer than the memo are cut off.
  MemoAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoAbout->document()->setDocumentMargin(0);
  // The QT_TRANSLATE_NOOP context "TAboutForm" is the class's tr context, so the marked text is
  // found for translation here.
  MemoAbout->setPlainText(tr(Credits));
  QPalette memoPalette = MemoAbout->palette();
  // The memo's background takes the dialog's button colour instead of the usual text-field colour.
  memoPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
  MemoAbout->setPalette(memoPalette);

  ButtonClose = new QPushButton(tr("Ok"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(8, 108, 73, 25);
  ButtonClose->setFont(Verdana(11, true));

  LabelWWW = new QLabel(MakerPage.host(), this);
  LabelWWW->setObjectName(QStringLiteral("LabelWWW"));
  LabelWWW->setGeometry(288, 131, 89, 12);
  LabelWWW->setFont(Verdana(9));
  LabelWWW->setCursor(Qt::PointingHandCursor);
  // Hover and click on the label are handled in eventFilter.
  LabelWWW->installEventFilter(this);
  SetLinkColor(Qt::black);

  connect(ButtonClose, &QPushButton::clicked, this, &TAboutForm::ButtonCloseClick);
}

void TAboutForm::ButtonCloseClick() {
  close();
}

void TAboutForm::LabelWWWMouseEnter() {
  SetLinkColor(Qt::blue);
}

void TAboutForm::LabelWWWMouseLeave() {
  SetLinkColor(Qt::black);
}

void TAboutForm::LabelWWWClick() {
  // Nothing is reported when no browser can be started.
  QDesktopServices::openUrl(MakerPage);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelWWW) {
    switch (event->type()) {
      case QEvent::Enter: LabelWWWMouseEnter(); break;
      case QEvent::Leave: LabelWWWMouseLeave(); break;
      // Opens on release of the left button only; other buttons do nothing.
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          LabelWWWClick();
        break;
      default: break;
    }
  }
  // The filter never consumes an event; every event still reaches the label.
  return QDialog::eventFilter(watched, event);
}

void TAboutForm::SetLinkColor(Qt::GlobalColor color) {
  QPalette palette = LabelWWW->palette();
  // WindowText is the role QLabel draws its text in.
  palette.setColor(QPalette::WindowText, color);
  LabelWWW->setPalette(palette);
}
