// Runs an action and reports the CZipException it threw, if any, after deleting it.
#pragma once

#include <string>

#include "archive/zip_exception.h"

struct CaughtZipError {
  bool thrown = false;
  int cause = 0;
  std::string fileName;
  bool writing = false;
};

template <typename Action>
CaughtZipError CatchZipError(Action action) {
  CaughtZipError caught;
  try {
    action();
  } catch (CZipException* error) {
    caught = {true, error->m_iCause, error->m_strFileName.str(), error->m_bWriting};
    error->Delete();
  }
  return caught;
}
