// The replace question on the terminal.
#include "app/command_line/terminal_question.h"

#include <cctype>
#include <string>

#include "platform/core/printable_text.h"
#include "platform/core/terminal.h"

// Refuses at once when asking is off; otherwise the progress line is erased before the prompt is
// written, and the typed answer goes through IsYes, so a failed read refuses too.
bool CTerminalQuestion::MayReplace(const CString& path) {
  if (!m_mayAsk) return false;
  if (m_progress != nullptr) m_progress->Erase();
  std::string answer;
  const std::string question = PrintableText(path.str()) + " already exists; replace it? [y/N] ";
  return AskOnTerminal(question, answer) && IsYes(answer);
}

bool CTerminalQuestion::IsYes(const std::string& answer) {
  // For " Yes\r" first is 1 and last is 3, which leaves "Yes".
  const size_t first = answer.find_first_not_of(" \t\r");
  if (first == std::string::npos) return false;
  const size_t last = answer.find_last_not_of(" \t\r");
  std::string word = answer.substr(first, last - first + 1);
  for (char& letter : word) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  return word == "y" || word == "yes";
}
