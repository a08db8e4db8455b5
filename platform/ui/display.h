// Whether the program can open a window: a look at the environment before Qt is started, and
// an orderly end instead of Qt's abort when its platform then cannot connect to the display.
#pragma once

#include <string>

// Answers FALSE when the environment names no display that Qt's platform (QT_QPA_PLATFORM, else
// the default X11 one) could use; reason (when given) receives a short explanation such as
// "DISPLAY is not set". It opens no connection: a display that is named but cannot be reached
// is found while AfxWinMain starts Qt, which then calls the handler below.
bool AfxDisplayAvailable(std::string* reason = nullptr);

// Called when Qt's platform fails to start in AfxWinMain (no display could be connected to),
// with Qt's own reason, such as "could not connect to display :97"; the process then ends
// with status 1 at once, before any window exists, instead of Qt's abort. Without a handler
// Qt's report and abort stand. Qt's other messages during its start reach the message handler
// that was installed before, once the start has succeeded.
using AfxNoDisplayHandler = void (*)(const std::string& reason);
void AfxSetNoDisplayHandler(AfxNoDisplayHandler handler);
