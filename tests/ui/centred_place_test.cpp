// Centring a window rectangle over another inside a work area, as the framework places a dialog
// that did not place itself.
#include "platform/ui/centred_place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CentringCase {
  const char* what;
  RECT window;
  RECT centreOn;
  RECT area;
  RECT expected;
};

class CentredWindowRectTest : public testing::TestWithParam<CentringCase> {};

TEST_P(CentredWindowRectTest, CentresThenKeepsTheWindowInsideTheArea) {
  const CentringCase& row = GetParam();
  const RECT centred = CentredWindowRect(row.window, row.centreOn, row.area);
  EXPECT_EQ(centred.left, row.expected.left);
  EXPECT_EQ(centred.top, row.expected.top);
  EXPECT_EQ(centred.right, row.expected.right);
  EXPECT_EQ(centred.bottom, row.expected.bottom);
}

const RECT kScreen{0, 0, 1024, 768};

INSTANTIATE_TEST_SUITE_P(
    Cases, CentredWindowRectTest,
    testing::Values(
        // (1024 - 370) / 2 and (768 - 180) / 2.
        CentringCase{"OnTheScreen", {0, 0, 370, 180}, kScreen, kScreen, {327, 294, 697, 474}},
        // Odd sizes: the centre 512 less half of 371 truncated (185).
        CentringCase{"OddSize", {5, 5, 376, 186}, kScreen, kScreen, {327, 294, 698, 475}},
        CentringCase{
            "OverAnOwner", {0, 0, 100, 50}, {200, 100, 500, 300}, kScreen, {300, 175, 400, 225}},
        // An owner near the right and bottom edges: brought back inside the area.
        CentringCase{"PastTheRightAndBottom",
                     {0, 0, 400, 200},
                     {900, 700, 1024, 768},
                     kScreen,
                     {624, 568, 1024, 768}},
        CentringCase{"PastTheLeftAndTop",
                     {0, 0, 400, 200},
                     {-300, -100, 100, 100},
                     kScreen,
                     {0, 0, 400, 200}},
        // Larger than the area: its left and top edges on the area's.
        CentringCase{"LargerThanTheArea",
                     {0, 0, 1200, 900},
                     kScreen,
                     {0, 30, 1024, 768},
                     {0, 30, 1200, 930}}),
    [](const testing::TestParamInfo<CentringCase>& row) { return std::string(row.param.what); });

}  // namespace
