// Dialog units: templates give positions and sizes in units of the dialog font, so a dialog
// keeps its proportions with any font. A horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

namespace detail {

// The dialog font's base units in pixels.
struct DialogBaseUnits {
  int cx;  // the average advance of "A".."Z" and "a".."z", each letter alone, rounded
  int cy;  // the font's height
};

// The font a template names: typeFace at pointSize points (weight 0 is normal, 700 and above
// bold). When no installed font has that family, the application's default UI font at
// pointSize points stands in. Needs the Qt application.
QFont DialogFont(const char* typeFace, int pointSize, int weight, bool italic);

// The base units of font.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle in dialog units in pixels: x and width times cx / 4, y and height times cy / 8,
// each rounded to the nearest pixel (halves away from zero).
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace detail
