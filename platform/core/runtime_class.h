// Run-time class information: lets code ask an object for its class and whether that class
// derives from another, without the C++ RTTI of the compiler.
#pragma once

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  unsigned m_wSchema;  // 0xFFFF: the class is never serialized
  const CRuntimeClass* m_pBaseClass;

  // TRUE when this class is `base` or derives from it, directly or further up.
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Declares the class information of `class_name` and its query; place inside the class.
#define DECLARE_RUNTIME_CLASS(class_name)       \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

// Defines the class information of `class_name` with the base `base_name`.
#define IMPLEMENT_RUNTIME_CLASS(class_name, base_name)                                      \
  const CRuntimeClass class_name::class##class_name = {                                     \
      #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, RUNTIME_CLASS(base_name)}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

// Root of the classes that answer run-time class queries.
class CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
