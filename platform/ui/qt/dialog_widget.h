// The widget behind a dialog window: a QDialog built from a template that hands its events to
// its CWnd as messages. Used inside the layer only.
#pragma once

#include <QDialog>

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

  CWnd* m_pWnd;
  QPaintEvent* m_pPaintEvent = nullptr;
  QWidget* m_pLastControl = nullptr;
};

}  // namespace detail
