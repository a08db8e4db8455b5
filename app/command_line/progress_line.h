// The command line's progress line: one line on a terminal, redrawn in place while a file takes
// long, and erased when the work moves on or ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/commands/progress_observer.h"

class CProgressLine : public CProgressObserver {
 public:
  using Clock = uint64_t (*)();  // milliseconds, never going back

  // Draws on terminal, which is columns wide (0: unknown, taken as 80). A file gets the line
  // once it has taken delayMs; the line is then redrawn every kRedrawMs at most. Raises nothing.
  CProgressLine(std::FILE* terminal, unsigned columns, uint64_t delayMs, Clock clock);
  // Erases the line.
  ~CProgressLine() override;
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;

  // The file the next BeginFile starts is the number-th of count (from 1); with a count above
  // 1 the line begins "number/count ". Raises nothing.
  void SetPlace(size_t number, size_t count);
  // Erases the line of the file before, and starts timing this one.
  void BeginFile(const CString& name, uint64_t totalBytes) override;
  // Looks at the clock once every kCheckBytes only, so that a command's blocks cost a compare.
  void Advance(uint64_t doneBytes) override;
  // Blanks the line and puts the cursor back at its start, when a line was drawn: what the
  // program prints next starts on a clean line.
  void Erase();

  // The line for a file named name at place ("2/5 ", or empty), doneBytes of totalBytes handled
  // in elapsedMs, fitted into width characters: "2/5 report.txt  42%  35.2 MiB/s  0:12 left".
  // The rate and the time left show once the file has run for kRateKnownMs, since the first
  // blocks' rate says little of the rest. The name is escaped (PrintableText) and loses its
  // start when the line is too long.
  static std::string Text(const std::string& place, const std::string& name, uint64_t doneBytes,
                          uint64_t totalBytes, uint64_t elapsedMs, unsigned width);

  static constexpr uint64_t kRedrawMs = 200;
  static constexpr uint64_t kCheckBytes = 256 * 1024;
  static constexpr uint64_t kRateKnownMs = 1000;

 private:
  void Draw(uint64_t doneBytes, uint64_t now);

  std::FILE* m_terminal;
  unsigned m_width;
  uint64_t m_delayMs;
  Clock m_clock;
  std::string m_place;
  std::string m_name;
  uint64_t m_totalBytes = 0;
  uint64_t m_startMs = 0;
  uint64_t m_nextDrawMs = 0;
  uint64_t m_nextCheckBytes = 0;
  size_t m_drawnLength = 0;  // characters on the terminal's line now
};
