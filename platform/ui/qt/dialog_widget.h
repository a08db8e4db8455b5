// The widget behind a dialog window: a QDialog built from a template that hands its events to
// its CWnd as messages. Used inside the layer only.
#pragma once

#include <QDialog>
#include <QMargins>

#include "platform/ui/resource_types.h"

class CWnd;
class QPainter;

namespace detail {

class DialogWidget : public QDialog {
 public:
  // Builds the dialog of dialogTemplate for wnd, owned by owner (null: a window of its own):
  // font, caption, client size and position from the template's dialog units, the controls
  // in template order as tab order. The widget is not shown.
  DialogWidget(CWnd* wnd, const DialogTemplate& dialogTemplate, QWidget* owner);

  // A painter on the widget while its paint event runs, else null; the caller deletes it.
  QPainter* BeginPaint();
  // The default painting of the paint event that runs now.
  void PaintDefault();

  // Places the dialog as the framework places one that did not place itself: its frame centred
  // over its owner when that is shown and not minimised, else (and always when onWorkArea) on
  // the work area of its screen; inside that screen's work area either way. Before the window
  // is first shown its frame is taken to be the owner's (none without an owner); when the
  // first paint finds another, the dialog is centred again with the real one.
  void CentreUnplaced(bool onWorkArea);

  // Ends the nested event loop of exec() with result, bypassing the message routing.
  void EndModal(int result);

  // Escape and the dialog's own accept and reject send the Cancel and OK commands.
  void accept() override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void AddControl(const DialogItemTemplate& item, const struct DialogBaseUnits& units);
  void SendCommand(int id, QWidget* control);
  void ShowSystemMenuAt(const QPoint& globalPosition);
  const QWidget* CentringOwner(bool onWorkArea) const;
  void CentreWithFrame(const QMargins& frame);

  CWnd* m_pWnd;
  QPaintEvent* m_pPaintEvent = nullptr;
  QWidget* m_pLastControl = nullptr;
  QMargins m_assumedFrame;
  bool m_bCentreOnWorkArea = false;
  bool m_bFrameToCheck = false;
};

}  // namespace detail
