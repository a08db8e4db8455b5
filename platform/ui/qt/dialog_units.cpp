// Dialog units from the dialog font's metrics.
#include "platform/ui/qt/dialog_units.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

// number * numerator / denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

namespace detail {

QFont DialogFont(const char* typeFace, int pointSize, int weight, bool italic) {
  QFont font(QString::fromUtf8(typeFace));
  if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
    font = QApplication::font();
  }
  font.setPointSize(pointSize);
  font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
  font.setItalic(italic);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // Each letter's own advance, so that kerning between neighbours does not count.
  int letters = 0;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    letters += metrics.horizontalAdvance(QChar(letter));
    letters += metrics.horizontalAdvance(QChar(static_cast<char16_t>(letter - u'A' + u'a')));
  }
  return {MulDiv(letters, 1, 52), metrics.height()};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(cx, units.cx, 4),
               MulDiv(cy, units.cy, 8));
}

}  // namespace detail
