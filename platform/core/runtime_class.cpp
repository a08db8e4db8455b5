// Run-time class queries of CObject and its descendants.
#include "platform/core/runtime_class.h"

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The walk starts at this class, so a class counts as derived from itself; descriptors are
  // compared by address, not name, and a null base answers false.
  for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass) {
    if (cls == base) return true;
  }
  return false;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
