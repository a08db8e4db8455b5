// Whether the program can open a window at all, asked before Qt is started, since Qt ends the
// process when its platform cannot connect to a display.
#pragma once

#include <string>

// Answers TRUE when Qt's platform (QT_QPA_PLATFORM, else the default X11 one) can start here.
// It checks the environment first and then starts the platform once in a short-lived child
// process, so a failure costs this process nothing. On FALSE, reason (when given) receives a
// short explanation such as "DISPLAY is not set".
bool AfxDisplayAvailable(std::string* reason = nullptr);
