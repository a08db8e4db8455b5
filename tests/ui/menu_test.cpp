// CMenu: entries as appended, queried by position.
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

namespace {

TEST(Menu, KeepsEntriesAndSeparatorsInTheOrderAppended) {
  CMenu menu;
  menu.AppendMenu(MF_STRING, 7, "&First");
  // The identifier and text passed with a separator are dropped: position 1 reads back as 0 and
  // empty below.
  menu.AppendMenu(MF_SEPARATOR, 99, "ignored");
  menu.AppendMenu(MF_STRING, 16, "&About Tolvane...");
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.GetMenuItemID(0), 7u);
  EXPECT_EQ(menu.GetMenuState(1), MF_SEPARATOR);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);
  EXPECT_TRUE(menu.GetMenuString(1).IsEmpty());
  EXPECT_EQ(menu.GetMenuString(2), "&About Tolvane...");
}

TEST(Menu, PositionsOutsideTheMenuAnswerMinusOneAndEmptyText) {
  CMenu menu;
  menu.AppendMenu(MF_STRING, 1, "x");
  // With one entry only position 0 is valid: these are below the range, just past it and well past
  // it.
  for (int position : {-1, 1, 5}) {
    // As a UINT this is 0xFFFFFFFF, which stays distinct from a separator's 0.
    EXPECT_EQ(menu.GetMenuItemID(position), static_cast<UINT>(-1)) << position;
    EXPECT_EQ(menu.GetMenuState(position), static_cast<UINT>(-1)) << position;
    EXPECT_TRUE(menu.GetMenuString(position).IsEmpty()) << position;
  }
  menu.RemoveAll();
  EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

}  // namespace
