// Message maps: each class that handles messages has one static table of entries and a link
// to its base class's table; dispatch searches the class's table first and then each base's,
// so a class handles what it lists and inherits everything else.
#pragma once

#include "platform/ui/win_constants.h"
#include "platform/ui/win_types.h"

class CCmdTarget;

// Calls the entry's handler on target with the message's parameters and answers its result.
namespace detail {
using MessageThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
}  // namespace detail

// One entry: a message, and for WM_COMMAND the notification code and control identifier.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the table
  UINT nCode;     // WM_COMMAND: the notification (BN_CLICKED); else 0
  UINT nID;       // WM_COMMAND: the command or control identifier; else 0
  detail::MessageThunk pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root of the chain
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Anything that receives commands: windows and the application object.
class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // The class's message map; every class with DECLARE_MESSAGE_MAP answers its own.
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();

  // Runs the handler this object's map chain holds for command id with notification code;
  // answers TRUE when there was one. Exceptions of the handler pass through.
  virtual bool OnCmdMsg(UINT id, UINT code);

 protected:
  // The first entry of the map chain for message (and, for WM_COMMAND, code and id), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

// Inside a class: declares its message map.
#define DECLARE_MESSAGE_MAP()                       \
 public:                                            \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 private:

// In the class's source: defines its map, whose entries follow until END_MESSAGE_MAP.
// Handlers are members of theClass or of its bases, named as in `OnOK` or `CWinApp::OnHelp`.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                    \
  { 0, 0, 0, nullptr }                                                       \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

#define AFX_THUNK(body)                                  \
  [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam, \
     [[maybe_unused]] LPARAM lParam) -> LRESULT { body }
#define AFX_THIS (static_cast<ThisClass*>(target))

// WM_COMMAND with command id (any notification code 0, as menus and buttons send): void fn().
#define ON_COMMAND(id, memberFxn)                                                       \
  { WM_COMMAND, 0, static_cast<UINT>(id), AFX_THUNK(AFX_THIS->memberFxn(); return 0;) } \
  ,
// A push button's click: void fn().
#define ON_BN_CLICKED(id, memberFxn)                                                             \
  { WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AFX_THUNK(AFX_THIS->memberFxn(); return 0;) } \
  ,
// WM_SYSCOMMAND: void OnSysCommand(UINT nID, LPARAM lParam).
#define ON_WM_SYSCOMMAND()                                                              \
  {                                                                                     \
    WM_SYSCOMMAND, 0, 0,                                                                \
        AFX_THUNK(AFX_THIS->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;) \
  }                                                                                     \
  ,
// WM_PAINT: void OnPaint().
#define ON_WM_PAINT()                                           \
  { WM_PAINT, 0, 0, AFX_THUNK(AFX_THIS->OnPaint(); return 0;) } \
  ,
// WM_QUERYDRAGICON: HCURSOR OnQueryDragIcon().
#define ON_WM_QUERYDRAGICON()                                                     \
  {                                                                               \
    WM_QUERYDRAGICON, 0, 0,                                                       \
        AFX_THUNK(return reinterpret_cast<LRESULT>(AFX_THIS->OnQueryDragIcon());) \
  }                                                                               \
  ,
