// Questions about the terminal behind a C stream, for output that only makes sense on one.
#pragma once

#include <cstdio>

// TRUE when stream writes to a terminal (and not to a file, a pipe or a null device).
// Raises nothing.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal behind stream; 0 when stream is not a terminal or the
// terminal does not say. Raises nothing.
unsigned TerminalColumns(std::FILE* stream);
