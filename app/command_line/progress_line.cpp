// The progress line: when it is drawn, what it says, and how it leaves the terminal clean.
#include "app/command_line/progress_line.h"

#include <algorithm>
#include <cinttypes>

#include "platform/core/printable_text.h"

namespace {

constexpr unsigned kDefaultColumns = 80;
constexpr double kMebibyte = 1024.0 * 1024.0;

// value (0 or more) rounded to the nearest whole number, halves up, as std::llround rounds it;
// std::llround would be the program's one call into the maths library, which every start of
// the program would then load.
uint64_t NearestWhole(double value) {
  uint64_t whole = static_cast<uint64_t>(value);
  if (value - static_cast<double>(whole) >= 0.5) ++whole;
  return whole;
}

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Duration(uint64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64, seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace

CProgressLine::CProgressLine(std::FILE* terminal, unsigned columns, uint64_t delayMs, Clock clock)
    // The last column stays free: a line that fills it makes some terminals wrap.
    : m_terminal(terminal),
      m_width((columns != 0 ? columns : kDefaultColumns) - 1),
      m_delayMs(delayMs),
      m_clock(clock) {}

CProgressLine::~CProgressLine() { Erase(); }

void CProgressLine::SetPlace(size_t number, size_t count) {
  m_place = count > 1 ? std::to_string(number) + "/" + std::to_string(count) + " " : std::string();
}

void CProgressLine::BeginFile(const CString& name, uint64_t totalBytes) {
  Erase();
  m_name = name.str();
  m_totalBytes = totalBytes;
  m_startMs = m_clock();
  m_nextDrawMs = m_startMs + m_delayMs;
  m_nextCheckBytes = 0;
}

void CProgressLine::Advance(uint64_t doneBytes) {
  if (doneBytes < m_nextCheckBytes) return;
  m_nextCheckBytes = doneBytes + kCheckBytes;
  const uint64_t now = m_clock();
  if (now < m_nextDrawMs) return;
  Draw(doneBytes, now);
  m_nextDrawMs = now + kRedrawMs;
}

void CProgressLine::Erase() {
  if (m_drawnLength == 0) return;
  std::fprintf(m_terminal, "\r%*s\r", static_cast<int>(m_drawnLength), "");
  std::fflush(m_terminal);
  m_drawnLength = 0;
}

void CProgressLine::Draw(uint64_t doneBytes, uint64_t now) {
  const std::string text = Text(m_place, m_name, doneBytes, m_totalBytes, now - m_startMs, m_width);
  // Spaces after a shorter line cover what the longer one before it left.
  const size_t cover = m_drawnLength > text.size() ? m_drawnLength - text.size() : 0;
  std::fprintf(m_terminal, "\r%s%*s", text.c_str(), static_cast<int>(cover), "");
  std::fflush(m_terminal);
  m_drawnLength = text.size() + cover;
}

std::string CProgressLine::Text(const std::string& place, const std::string& name,
                                uint64_t doneBytes, uint64_t totalBytes, uint64_t elapsedMs,
                                unsigned width) {
  const uint64_t done = std::min(doneBytes, totalBytes);
  const unsigned percent = totalBytes == 0 ? 100u : static_cast<unsigned>(done * 100 / totalBytes);
  std::string tail = "  " + std::to_string(percent) + "%";
  if (elapsedMs >= kRateKnownMs && done > 0) {
    const double bytesPerSecond =
        static_cast<double>(done) * 1000.0 / static_cast<double>(elapsedMs);
    tail += "  " + Format("%.1f", bytesPerSecond / kMebibyte) + " MiB/s";
    const double secondsLeft = static_cast<double>(totalBytes - done) / bytesPerSecond;
    tail += "  " + Duration(NearestWhole(secondsLeft)) + " left";
  }
  std::string shown = PrintableText(name);
  const size_t used = place.size() + tail.size();
  const size_t room = width > used ? width - used : 0;
  if (shown.size() > room) {
    constexpr const char* kCut = "...";
    size_t cut = shown.size() - (room > 3 ? room - 3 : 0);
    // The cut never splits a UTF-8 sequence: continuation bytes go with their letter.
    while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
    shown = room > 3 ? kCut + shown.substr(cut) : std::string();
  }
  return (place + shown + tail).substr(0, width);
}
