// CPtrList: appending, searching and removing at every place, node reuse and emptying.
#include "platform/core/ptr_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The list stores bare pointers, so the tests use the addresses of these integers as distinct
// values and never read the integers. Fill appends them in order and keeps the positions, and
// Contents walks the list from the head for comparison with an expected vector. Tests then search,
// remove and append, checking that links, count and order agree afterwards. Each test has its own
// list; only this array is shared.
int values[32];

// The index must stay within 0 to 31, the bounds of the array.
void* Value(int i) { return &values[i]; }

std::vector<void*> Contents(const CPtrList& list) {
  std::vector<void*> result;
  // GetNext returns the value and moves position on, so the loop has no step of its own. The end
  // is told by the position, not the value, which lets stored null pointers through.
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
    result.push_back(list.GetNext(position));
  }
  return result;
}

// A list holding Value(0) .. Value(count - 1), with their positions.
std::vector<POSITION> Fill(CPtrList& list, int count) {
  // On an empty list positions[i] is the node of Value(i), which later tests rely on when they
  // remove by index.
  std::vector<POSITION> positions;
  positions.reserve(count);
  for (int i = 0; i < count; ++i) positions.push_back(list.AddTail(Value(i)));
  return positions;
}

TEST(PtrList, StartsEmpty) {
  CPtrList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.Find(Value(0)), nullptr);
}

TEST(PtrList, AddTailKeepsOrderAcrossSeveralBlocks) {
  CPtrList list(3);
  Fill(list, 10);
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(list.GetCount(), 10);
  std::vector<void*> expected;
  expected.reserve(10);
  for (int i = 0; i < 10; ++i) expected.push_back(Value(i));
  EXPECT_EQ(Contents(list), expected);
}

TEST(PtrList, FindGivesThePositionOfTheFirstMatch) {
  CPtrList list;
  const std::vector<POSITION> positions = Fill(list, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Find(Value(i)), positions[i]) << i;
  EXPECT_EQ(list.Find(Value(9)), nullptr);
  EXPECT_EQ(list.Find(nullptr), nullptr);
}

TEST(PtrList, FindAfterAStartPositionSkipsTheStartItself) {
  CPtrList list;
  const POSITION first = list.AddTail(Value(1));
  list.AddTail(Value(2));
  const POSITION second = list.AddTail(Value(1));
  EXPECT_EQ(list.Find(Value(1)), first);
  // The start is left out, so passing the last hit back in moves on to the next duplicate;
  // including it would return the same node again.
  EXPECT_EQ(list.Find(Value(1), first), second);
  EXPECT_EQ(list.Find(Value(1), second), nullptr);
  // Value(2) stands before the start, and the search does not wrap round to the head.
  EXPECT_EQ(list.Find(Value(2), second), nullptr);
}

TEST(PtrList, HoldsNullAndDuplicateValues) {
  CPtrList list;
  list.AddTail(nullptr);
  list.AddTail(Value(0));
  list.AddTail(nullptr);
  EXPECT_EQ(list.GetCount(), 3);
  // A stored null is found at a real position; a null result would mean no match.
  EXPECT_EQ(list.Find(nullptr), list.GetHeadPosition());
  EXPECT_EQ(Contents(list), (std::vector<void*>{nullptr, Value(0), nullptr}));
}

TEST(PtrList, RemoveAtHeadMiddleAndTail) {
  struct Row {
    int removed;
    std::vector<int> left;
  };
  const Row rows[] = {{0, {1, 2, 3, 4}}, {2, {0, 1, 3, 4}}, {4, {0, 1, 2, 3}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.removed);
    CPtrList list;
    Fill(list, 5);
    list.RemoveAt(list.Find(Value(row.removed)));
    std::vector<void*> expected;
    for (int i : row.left) expected.push_back(Value(i));
    EXPECT_EQ(Contents(list), expected);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Find(Value(row.removed)), nullptr);
    // The ends stay linked: appending after the removal lands at the tail.
    list.AddTail(Value(9));
    expected.push_back(Value(9));
    EXPECT_EQ(Contents(list), expected);
  }
}

TEST(PtrList, RemovingTheOnlyNodeEmptiesTheList) {
  CPtrList list;
  list.RemoveAt(list.AddTail(Value(0)));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  // An append to an emptied list must set the head again, not just link behind a former tail.
  list.AddTail(Value(1));
  EXPECT_EQ(Contents(list), std::vector<void*>{Value(1)});
}

TEST(PtrList, RemovedNodeIsReusedByTheNextAppend) {
  CPtrList list(4);
  const std::vector<POSITION> positions = Fill(list, 4);
  list.RemoveAt(positions[1]);
  // A full block with one free node: the append takes that node, not a new block.
  EXPECT_EQ(list.AddTail(Value(7)), positions[1]);
  // The reused node sits at the tail: order follows the links, not where a node lies in its block.
  EXPECT_EQ(Contents(list), (std::vector<void*>{Value(0), Value(2), Value(3), Value(7)}));
}

TEST(PtrList, DrainingAndRefillingKeepsCountAndOrder) {
  CPtrList list(10);
  // The pattern of zlib's allocation list: blocks come and go, a few at a time.
  for (int round = 0; round < 50; ++round) {
    std::vector<POSITION> positions = Fill(list, 7);
    // Positions taken before a removal stay valid for the other nodes. Here the middle, the head
    // and the tail go in turn, leaving 1, 2, 4 and 5, which are then removed from the head onward.
    list.RemoveAt(positions[3]);
    list.RemoveAt(positions[0]);
    list.RemoveAt(positions[6]);
    EXPECT_EQ(Contents(list), (std::vector<void*>{Value(1), Value(2), Value(4), Value(5)}));
    for (int i : {1, 2, 4, 5}) list.RemoveAt(list.Find(Value(i)));
    ASSERT_TRUE(list.IsEmpty());
  }
}

TEST(PtrList, RemoveAllEmptiesAndTheListStaysUsable) {
  CPtrList list(2);
  Fill(list, 9);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.Find(Value(0)), nullptr);
  Fill(list, 3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{Value(0), Value(1), Value(2)}));
  list.RemoveAll();
  // The second call meets an empty list and must change nothing.
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PtrList, BlockSizeBelowOneStillWorks) {
  // Even with a block size of 0 each append must get a node.
  CPtrList list(0);
  Fill(list, 3);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Contents(list), (std::vector<void*>{Value(0), Value(1), Value(2)}));
}

}  // namespace
