// The command line's answer to "may this existing file be replaced?": a question on the
// terminal where someone watches, a refusal everywhere else.
#pragma once

#include "app/command_line/progress_line.h"
#include "app/commands/replace_question.h"

class CTerminalQuestion : public CReplaceQuestion {
 public:
  // Asks on the terminal when mayAsk, after erasing progress (null: none) so that the question
  // starts on a clean line; otherwise refuses every file without a word.
  CTerminalQuestion(bool mayAsk, CProgressLine* progress)
      : m_mayAsk(mayAsk), m_progress(progress) {}

  // Asks "report.zip already exists; replace it? [y/N] " (the name escaped, PrintableText) on
  // the program's terminal (AskOnTerminal) and answers TRUE for "y" or "yes" in any letter
  // case; FALSE for anything else, the end of input, or no terminal.
  bool MayReplace(const CString& path) override;

  // The answer that allows replacing: "y" or "yes", in any letter case, with blanks around.
  static bool IsYes(const std::string& answer);

 private:
  bool m_mayAsk;
  CProgressLine* m_progress;
};
