// Run-time class queries: class information, IsDerivedFrom and IsKindOf along the chains.
#include "platform/core/runtime_class.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/exception.h"
#include "platform/core/file_exception.h"

namespace {

// Checks the class records that RUNTIME_CLASS yields and the queries made on them. Records are
// compared by address, so each class must have a single one, linked to its base through
// m_pBaseClass until CObject's null ends the chain. An object reaches its own record through
// GetRuntimeClass, and IsKindOf and IsDerivedFrom must agree with those links.
TEST(RuntimeClass, ClassInformationNamesClassAndBase) {
  struct Row {
    const CRuntimeClass* cls;
    const char* name;
    const CRuntimeClass* base;
  };
  const Row rows[] = {
      {RUNTIME_CLASS(CObject), "CObject", nullptr},
      {RUNTIME_CLASS(CException), "CException", RUNTIME_CLASS(CObject)},
      {RUNTIME_CLASS(CMemoryException), "CMemoryException", RUNTIME_CLASS(CException)},
      {RUNTIME_CLASS(CFileException), "CFileException", RUNTIME_CLASS(CException)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(row.cls->m_lpszClassName, row.name);
    EXPECT_EQ(row.cls->m_pBaseClass, row.base);
    EXPECT_EQ(row.cls->m_wSchema, 0xFFFFu);
  }
  // The size is kept as an int, so the cast avoids comparing signed with unsigned.
  EXPECT_EQ(RUNTIME_CLASS(CFileException)->m_nObjectSize, static_cast<int>(sizeof(CFileException)));
}

TEST(RuntimeClass, ObjectReportsItsMostDerivedClass) {
  CFileException fileError;
  // Asking through the base reference shows that the call is virtual: the static type alone would
  // give CObject's record.
  const CObject& asObject = fileError;
  EXPECT_EQ(asObject.GetRuntimeClass(), RUNTIME_CLASS(CFileException));
  CException plain(false);
  EXPECT_EQ(static_cast<const CObject&>(plain).GetRuntimeClass(), RUNTIME_CLASS(CException));
}

TEST(RuntimeClass, IsKindOfFollowsTheChainUpwardOnly) {
  CFileException fileError;
  EXPECT_TRUE(fileError.IsKindOf(RUNTIME_CLASS(CFileException)));
  EXPECT_TRUE(fileError.IsKindOf(RUNTIME_CLASS(CException)));
  EXPECT_TRUE(fileError.IsKindOf(RUNTIME_CLASS(CObject)));
  // Siblings share CException as base, but neither is on the other's chain.
  EXPECT_FALSE(fileError.IsKindOf(RUNTIME_CLASS(CMemoryException)));

  CException plain(false);
  EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CFileException)));
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CMemoryException)));
}

TEST(RuntimeClass, IsDerivedFromIsReflexiveAndNeverDownward) {
  // A class counts as derived from itself, so the comparison must start at the class and not at
  // its base.
  EXPECT_TRUE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(RUNTIME_CLASS(CMemoryException)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CException)));
  EXPECT_FALSE(RUNTIME_CLASS(CFileException)->IsDerivedFrom(RUNTIME_CLASS(CMemoryException)));
  // The chain ends in a null base pointer, which must not count as a match for a null argument.
  EXPECT_FALSE(RUNTIME_CLASS(CException)->IsDerivedFrom(nullptr));
}

}  // namespace
