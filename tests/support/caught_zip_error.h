// Runs an action and reports the CZipException it threw, if any, after deleting it.
#pragma once

#include <string>

#include "archive/zip_exception.h"
#include "tests/support/caught_error.h"

// What a CZipException said; the defaults stand for "nothing thrown".
struct CaughtZipError {
  bool thrown = false;
  int cause = 0;
  std::string fileName;
  bool writing = false;

  static CaughtZipError Of(const CZipException& error) {
    return {true, error.m_iCause, error.m_strFileName.str(), error.m_bWriting};
  }
};

template <typename Action>
CaughtZipError CatchZipError(Action action) {
  return CatchError<CZipException, CaughtZipError>(action);
}
