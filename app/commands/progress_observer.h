// What a command tells about its work while it runs, for a progress display. The commands know
// nothing of terminals; the command line gives them an observer when it shows progress.
#pragma once

#include <cstdint>

#include "platform/core/narrow_string.h"

class CProgressObserver {
 public:
  virtual ~CProgressObserver() = default;

  // The command starts on a file of totalBytes bytes (the source of zip, the entry of unzip),
  // named as the command was given it.
  virtual void BeginFile(const CString& name, uint64_t totalBytes) = 0;
  // doneBytes of the file's bytes are handled, counted from its start; called after every
  // block, so an observer keeps this cheap.
  virtual void Advance(uint64_t doneBytes) = 0;
};
