// CException and CMemoryException: disposal through Delete, messages, the one memory exception.
#include "platform/core/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts its destructions, so a test sees whether Delete freed it.
class CountedException : public CException {
 public:
  // The count is written from the destructor, so the integer must outlive the exception; each test
  // declares it first.
  explicit CountedException(int& destroyed, bool autoDelete = true)
      : CException(autoDelete), m_destroyed(destroyed) {}
  ~CountedException() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

TEST(Exception, DeleteFreesAnAutoDeletingException) {
  int destroyed = 0;
  CException* error = new CountedException(destroyed);
  error->Delete();
  EXPECT_EQ(destroyed, 1);
}

TEST(Exception, DeleteLeavesAnExceptionWithoutAutoDelete) {
  int destroyed = 0;
  {
    CountedException onStack(destroyed, false);
    // The object lives on the stack, so freeing it here would be undefined behaviour. The count
    // must still be 0 after Delete and reach 1 only when the block ends.
    onStack.Delete();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(Exception, BaseClassHasNoMessage) {
  CException error(false);
  // Buffer and help start with other values, so the checks show that the call overwrites both even
  // though it answers false.
  char buffer[16] = "untouched";
  unsigned help = 77;
  EXPECT_FALSE(error.GetErrorMessage(buffer, sizeof buffer, &help));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(help, 0u);
  EXPECT_EQ(error.ErrorMessage(), "");
  EXPECT_FALSE(error.GetErrorMessage(nullptr, 0));
}

TEST(Exception, MemoryExceptionIsOneStaticInstanceThatSurvivesDelete) {
  CException* first = nullptr;
  try {
    ThrowMemoryException();
  } catch (CMemoryException* error) {
    // The exception is thrown by pointer, so leaving the handler does not destroy it. The address
    // is kept only to be compared with the second one.
    first = error;
    error->Delete();
  }
  ASSERT_NE(first, nullptr);
  CException* second = nullptr;
  try {
    ThrowMemoryException();
  } catch (CException* error) {
    second = error;
    EXPECT_TRUE(error->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    // Still a live object after the first Delete: its message can be read.
    EXPECT_EQ(error->ErrorMessage(), "Out of memory.");
    error->Delete();
  }
  EXPECT_EQ(first, second);
}

TEST(Exception, MemoryExceptionIsCaughtAsCObject) {
  bool caught = false;
  try {
    ThrowMemoryException();
  } catch (CObject* object) {
    caught = object->IsKindOf(RUNTIME_CLASS(CMemoryException));
    static_cast<CException*>(object)->Delete();
  }
  EXPECT_TRUE(caught);
}

TEST(Exception, MemoryExceptionMessageIsCutToTheBuffer) {
  CMemoryException error;
  // Seven characters hold the first six of the message and the terminator, which gives "Out of".
  char buffer[7];
  unsigned help = 5;
  EXPECT_TRUE(error.GetErrorMessage(buffer, sizeof buffer, &help));
  EXPECT_STREQ(buffer, "Out of");
  EXPECT_EQ(help, 0u);
}

TEST(Exception, CopyErrorMessageCutsAndTerminates) {
  struct Row {
    unsigned maxChars;
    const char* expected;
  };
  // The size includes the terminator: 4 leaves room for "abc", and 5 is the first size that takes
  // all of "abcd".
  const Row rows[] = {{1, ""}, {2, "a"}, {4, "abc"}, {5, "abcd"}, {6, "abcd"}, {100, "abcd"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.maxChars);
    char buffer[100];
    // With no zero byte in the buffer beforehand, a missing terminator would show as trailing x
    // characters.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    CopyErrorMessage("abcd", buffer, row.maxChars);
    EXPECT_STREQ(buffer, row.expected);
  }
}

TEST(Exception, CopyErrorMessageIntoNoRoomWritesNothing) {
  char buffer[2] = {'x', 'y'};
  // Size 0 has no room even for a terminator, so the first byte must stay as it was.
  CopyErrorMessage("abcd", buffer, 0);
  EXPECT_EQ(buffer[0], 'x');
  CopyErrorMessage("abcd", nullptr, 10);
}

}  // namespace
