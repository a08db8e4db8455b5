// The watch AfxWinMain holds while Qt starts, which turns the failure of Qt's platform to
// connect to the display into the program's report (AfxSetNoDisplayHandler) instead of an abort.
#pragma once

// While it lives, Qt's fatal message goes to the handler of AfxSetNoDisplayHandler, after
// which the process ends with status 1; Qt's other messages are held, and passed on in order to
// the message handler installed before once the watch is destroyed. One watch at a time.
class CDisplayStartWatch {
 public:
  CDisplayStartWatch();
  ~CDisplayStartWatch();
  CDisplayStartWatch(const CDisplayStartWatch&) = delete;
  CDisplayStartWatch& operator=(const CDisplayStartWatch&) = delete;
};
