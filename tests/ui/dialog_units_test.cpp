// Dialog units: the base units of a font and the mapping of template rectangles to pixels.
#include "platform/ui/qt/dialog_units.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace {

TEST(DialogUnits, MapsWithRoundingToTheNearestPixel) {
  struct Case {
    detail::DialogBaseUnits units;
    QRect dlu;
    QRect px;
  };
  // Horizontal values are scaled by cx / 4 and vertical ones by cy / 8, halves going up: 210 * 7 /
  // 4 = 367.5 gives 368. Sizes are rounded apart from positions: in the second row the right edge
  // lands at 268 + 88 = 356, although 203 units alone would map to 355.25.
  const Case cases[] = {
      {{7, 13}, {0, 0, 210, 98}, {0, 0, 368, 159}},    // 367.5 and 159.25
      {{7, 13}, {153, 7, 50, 14}, {268, 11, 88, 23}},  // 267.75, 11.375, 87.5, 22.75
      {{6, 12}, {7, 29, 50, 15}, {11, 44, 75, 23}},    // 10.5, 43.5, 75, 22.5
      {{8, 16}, {1, 1, 2, 3}, {2, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::MapDialogRect(c.units, c.dlu.x(), c.dlu.y(), c.dlu.width(), c.dlu.height()),
              c.px)
        << c.dlu.x() << "," << c.dlu.y();
  }
}

TEST(DialogUnits, BaseUnitsAreTheAverageLetterAdvanceAndTheFontHeight) {
  const QFont font = detail::DialogFont("MS Sans Serif", 8, 0, false);
  const QFontMetrics metrics(font);
  int sum = 0;
  for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
    sum += metrics.horizontalAdvance(c);
  }
  const detail::DialogBaseUnits units = detail::BaseUnitsOf(font);
  // The mean over the 52 letters is rounded, not cut: a sum of 338 is 6.5 and gives 7.
  EXPECT_EQ(units.cx, static_cast<int>(std::lround(sum / 52.0)));
  EXPECT_EQ(units.cy, metrics.height());
}

TEST(DialogUnits, MissingFaceFallsBackToTheDefaultUiFontAtTheTemplatesSize) {
  const QFont font = detail::DialogFont("No Such Face Anywhere", 8, 0, false);
  EXPECT_EQ(font.family(), QApplication::font().family());
  EXPECT_EQ(font.pointSize(), 8);
  EXPECT_FALSE(font.bold());
  // The fallback must keep the weight and slant asked for: 700 comes out bold, while the 0 above
  // does not.
  EXPECT_TRUE(detail::DialogFont("No Such Face Anywhere", 8, 700, true).bold());
  EXPECT_TRUE(detail::DialogFont("No Such Face Anywhere", 8, 700, true).italic());
}

}  // namespace
