// Questions about the terminal behind a C stream, for output that only makes sense on one.
#pragma once

#include <cstdio>
#include <string>

// TRUE when stream writes to a terminal (and not to a file, a pipe or a null device).
// Raises nothing.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal behind stream; 0 when stream is not a terminal or the
// terminal does not say. Raises nothing.
unsigned TerminalColumns(std::FILE* stream);

// Shows question on the terminal the program runs in (its controlling terminal on POSIX, its
// console on Windows), whatever standard input, output and error are, and reads one line of
// answer there, never from standard input when that is a pipe or a file. Answers FALSE when
// the program has no terminal; else TRUE with the line, without its end, in answer (empty when
// the input ends first). Raises nothing.
bool AskOnTerminal(const std::string& question, std::string& answer);
