// Runs an action and reports the exception of one type it threw, if any, after deleting it:
// the one try and catch behind CatchZipError and CatchFileError.
#pragma once

// Runs action. When it throws an Exception*, returns Caught::Of(*exception) and deletes the
// exception; when it returns, returns Caught{}, whose fields say nothing was thrown. Exceptions
// of other types pass through.
template <typename Exception, typename Caught, typename Action>
Caught CatchError(Action action) {
  try {
    action();
  } catch (Exception* error) {
    Caught caught = Caught::Of(*error);
    error->Delete();
    return caught;
  }
  return Caught{};
}
