// The dialog widget: built from its template, it turns Qt's events into the window's messages.
#include "platform/ui/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include "platform/ui/centred_place.h"
#include "platform/ui/icon.h"
#include "platform/ui/qt/dialog_units.h"
#include "platform/ui/qt/icon_handle.h"
#include "platform/ui/win_constants.h"
#include "platform/ui/wnd.h"

namespace {

// A static control's text without mnemonic processing: "&x" shows as "x", "&&" as "&".
QString WithoutMnemonics(const char* text) {
  QString shown;
  const QString source = QString::fromUtf8(text);
  for (qsizetype i = 0; i < source.size(); ++i) {
    if (source[i] == u'&' && i + 1 < source.size()) ++i;
    shown += source[i];
  }
  return shown;
}

// The caption's boxes and the frame as the template's style asks for them; what it does not
// ask for, the window manager is told not to offer.
Qt::WindowFlags FlagsFor(DWORD style) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The frame the window system gives window around its client area, as far as it knows it:
// nothing until the window has been framed.
QMargins FrameMarginsOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

RECT RectOf(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

namespace detail {

DialogWidget::DialogWidget(CWnd* wnd, const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(owner, FlagsFor(dialogTemplate.style)), m_pWnd(wnd) {
  setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
  setFont(DialogFont(dialogTemplate.typeFace, dialogTemplate.pointSize, dialogTemplate.weight,
                     dialogTemplate.italic));
  const DialogBaseUnits units = BaseUnitsOf(font());
  const QRect frame = MapDialogRect(units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx,
                                    dialogTemplate.cy);
  // Only a thick frame can be resized, from the template's size up. At (0, 0) the dialog is not
  // placed (CentreUnplaced); elsewhere it sits at that offset from the owner's client area.
  if ((dialogTemplate.style & WS_THICKFRAME) != 0) {
    setMinimumSize(frame.size());
    resize(frame.size());
  } else {
    setFixedSize(frame.size());
  }
  if (!frame.topLeft().isNull()) {
    move(owner != nullptr ? owner->mapToGlobal(frame.topLeft()) : frame.topLeft());
  }
  for (const DialogItemTemplate& item : dialogTemplate.items) AddControl(item, units);

  if ((dialogTemplate.style & WS_SYSMENU) != 0) {
    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this,
            [this] { ShowSystemMenuAt(mapToGlobal(QPoint(0, 0))); });
  }
  auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(helpKey, &QShortcut::activated, this, [this] { SendCommand(ID_HELP, nullptr); });
}

void DialogWidget::AddControl(const DialogItemTemplate& item, const DialogBaseUnits& units) {
  QWidget* control = nullptr;
  const QRect place = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
  QSize size = place.size();
  if (item.windowClass == kButtonClass) {
    auto* button = new QPushButton(QString::fromUtf8(item.text), this);
    button->setDefault((item.style & BS_DEFPUSHBUTTON) != 0);
    const int id = item.id;
    connect(button, &QPushButton::clicked, this, [this, id, button] { SendCommand(id, button); });
    control = button;
  } else {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
      // An icon static shows the icon at the standard icon size, whatever the template says.
      if (HICON icon = detail::LoadResourceIcon(item.iconId); icon != nullptr) {
        size = QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        label->setPixmap(icon->icon.pixmap(size));
      }
    } else {
      label->setWordWrap(true);
      label->setTextFormat(Qt::PlainText);
      label->setText((item.style & SS_NOPREFIX) != 0 ? QString::fromUtf8(item.text)
                                                     : WithoutMnemonics(item.text));
    }
    control = label;
  }
  control->move(place.topLeft());
  control->setFixedSize(size);
  if (item.id != -1) control->setObjectName(QString::number(item.id));
  if ((item.style & WS_TABSTOP) != 0) {
    control->setFocusPolicy(Qt::StrongFocus);
    if (m_pLastControl != nullptr) setTabOrder(m_pLastControl, control);
    m_pLastControl = control;
  } else {
    control->setFocusPolicy(Qt::NoFocus);
  }
  control->setVisible((item.style & WS_VISIBLE) != 0);
}

void DialogWidget::CentreUnplaced(bool onWorkArea) {
  // A window's frame is known once the window system has framed it, after it is shown: until
  // then the owner's stands in, which the same window manager gives a dialog of the same kind.
  const QWidget* owner = CentringOwner(onWorkArea);
  m_assumedFrame = owner != nullptr ? FrameMarginsOf(owner) : QMargins();
  m_bCentreOnWorkArea = onWorkArea;
  m_bFrameToCheck = true;
  CentreWithFrame(m_assumedFrame);
}

const QWidget* DialogWidget::CentringOwner(bool onWorkArea) const {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (onWorkArea || owner == nullptr || !owner->isVisible() || owner->isMinimized()) return nullptr;
  return owner;
}

void DialogWidget::CentreWithFrame(const QMargins& frame) {
  const QWidget* owner = CentringOwner(m_bCentreOnWorkArea);
  const QRect area = (owner != nullptr ? owner->screen() : screen())->availableGeometry();
  const QRect window = QRect(QPoint(0, 0), size()).marginsAdded(frame);
  const RECT centred = CentredWindowRect(
      RectOf(window), RectOf(owner != nullptr ? owner->frameGeometry() : area), RectOf(area));
  // A window's position is its frame's.
  move(centred.left, centred.top);
}

void DialogWidget::SendCommand(int id, QWidget* control) {
  if (m_pWnd == nullptr) return;
  m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(control));
}

void DialogWidget::ShowSystemMenuAt(const QPoint& globalPosition) {
  if (m_pWnd != nullptr) m_pWnd->PopUpSystemMenu(globalPosition.x(), globalPosition.y());
}

QPainter* DialogWidget::BeginPaint() {
  return m_pPaintEvent != nullptr ? new QPainter(this) : nullptr;
}

void DialogWidget::PaintDefault() {
  if (m_pPaintEvent != nullptr) QDialog::paintEvent(m_pPaintEvent);
}

void DialogWidget::EndModal(int result) { QDialog::done(result); }

void DialogWidget::accept() { SendCommand(IDOK, nullptr); }

void DialogWidget::reject() { SendCommand(IDCANCEL, nullptr); }

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The close box is the system menu's Close: the window decides through its system command.
  if (m_pWnd != nullptr && isVisible()) m_pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  if (isVisible()) {
    event->ignore();
  } else {
    event->accept();
  }
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  // The first paint comes once the window is framed: a frame other than the one assumed when
  // the window was centred moves it to where the real frame is centred.
  if (m_bFrameToCheck) {
    m_bFrameToCheck = false;
    if (const QMargins frame = FrameMarginsOf(this); frame != m_assumedFrame) {
      QTimer::singleShot(0, this, [this, frame] { CentreWithFrame(frame); });
    }
  }
  if (m_pWnd == nullptr) return QDialog::paintEvent(event);
  m_pPaintEvent = event;
  m_pWnd->SendMessage(WM_PAINT, 0, 0);
  m_pPaintEvent = nullptr;
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  // Controls that take no focus (static texts and icons) count as the dialog's background.
  const QWidget* under = childAt(event->pos());
  if (event->reason() == QContextMenuEvent::Mouse &&
      (under == nullptr || under->focusPolicy() == Qt::NoFocus)) {
    ShowSystemMenuAt(event->globalPos());
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace detail
