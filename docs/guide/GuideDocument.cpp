/*
 * Reads the guide's plain-text source, line by line, into a flat list of blocks, and turns inline
 * text into pango markup. While a paragraph, bullet, step or note is open, ParseGuide collects its
 * lines in a buffer. It joins and converts them through InlineMarkup only when a blank line,
 * another block or the end of the text closes that block. Headings, pictures and table rows are
 * converted at once, and code keeps its raw lines. Every error is a std::runtime_error that names
 * the source line, and Headings turns chapter and section markup back into plain text.
 */
#include "GuideDocument.h"

#include "GuideFonts.h"

#include <sstream>
#include <stdexcept>

namespace krelto::guide {

namespace {

// Strips spaces, tabs and carriage returns at both ends: "  a b \r" gives first 2 and last 4, so
// "a b"; an all-blank line gives "".
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Escapes only the three characters that matter in markup element text; quotes pass through, since
// the results only ever go into element text.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("UserGuide.txt:" + std::to_string(line) + ": " + what);
}

// "12. text" -> 12 and the text; 0 when the line is no step.
int StepNumber(const std::string& line, std::string& rest) {
  // Counts the leading digits, then needs ". " right after them: "12. text" gives i = 2, rest
  // "text" and 12; "12." or "12.text" give 0. "0. text" also returns 0 and is therefore read as
  // ordinary text.
  size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9')
    ++i;
  if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ')
    return 0;
  rest = line.substr(i + 2);
  return std::stoi(line.substr(0, i));
}

} // namespace

std::string InlineMarkup(const std::string& text) {
  std::string out;
  bool bold = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // "**" toggles bold, and the ++i here together with the loop's own ++i steps over both stars:
    // "a **b**" becomes "a <b>b</b>".
    if (text.compare(i, 2, "**") == 0) {
      out += bold ? "</b>" : "<b>";
      bold = !bold;
      ++i;
    } else if (text[i] == '`') {
      // A backtick needs a partner later in the text; the span between them is escaped but never
      // scanned for "**".
      const size_t end = text.find('`', i + 1);
      if (end == std::string::npos)
        throw std::runtime_error("unclosed ` in: " + text);
      // A path or an option never breaks at its slashes or hyphens.
      out += std::string("<span font_family=\"") + kMonoFamily + "\" allow_breaks=\"false\">" +
             Escape(text.substr(i + 1, end - i - 1)) + "</span>";
      i = end;
    } else {
      out += Escape(std::string(1, text[i]));
    }
  }
  // A bold still open at the end would leave a <b> without its </b>, so it is reported as an
  // error.
  if (bold)
    throw std::runtime_error("unclosed ** in: " + text);
  return out;
}

TGuideDocument ParseGuide(const std::string& source) {
  TGuideDocument doc;
  std::vector<std::string> lines;
  {
    std::istringstream in(source);
    // Splits on '\n' only and drops one trailing '\r', so CRLF and LF sources read the same.
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1));
  }
  // Number of chapters so far; it numbers each chapter and tells whether a section has a chapter
  // before it.
  int chapter = 0;
  // The paragraph, bullet, step or note that the next line may continue (an index: the vector
  // grows), or -1.
  int openIndex = -1;
  auto open = [&]() -> TBlock* { return openIndex < 0 ? nullptr : &doc.Blocks[size_t(openIndex)]; };
  auto add = [&](TBlockKind kind, int line) -> TBlock& {
    doc.Blocks.push_back({});
    doc.Blocks.back().Kind = kind;
    doc.Blocks.back().Line = line;
    return doc.Blocks.back();
  };
  // Unlike add, makes the new block the open one, so that the following lines can continue it.
  auto start = [&](TBlockKind kind, int line) -> TBlock& {
    add(kind, line);
    openIndex = int(doc.Blocks.size()) - 1;
    return doc.Blocks.back();
  };
  std::vector<std::string> raw; // plain text of the open block, converted when it closes
  // Joins the buffered lines with single spaces and converts them. A markup error is reported at
  // the block's first line, not at the line where the bad markup sits. The open state is cleared
  // even when nothing was open.
  auto close = [&] {
    if (TBlock* b = open()) {
      std::string joined;
      for (const std::string& part : raw)
        joined += (joined.empty() ? "" : " ") + part;
      try {
        b->Text = InlineMarkup(joined);
      } catch (const std::exception& e) {
        Fail(b->Line, e.what());
      }
    }
    openIndex = -1;
    raw.clear();
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = int(i) + 1;
    const std::string& line = lines[i];
    const std::string text = Trim(line);
    if (text.empty()) {
      close();
      continue;
    }
    // A fence copies the following lines untrimmed, joined with newlines, up to the next line
    // whose trimmed text starts with ```. i then moves onto the closing fence so the loop steps
    // past it, and no markup conversion happens.
    if (StartsWith(text, "```")) {
      close();
      TBlock& code = add(TBlockKind::Code, n);
      size_t j = i + 1;
      for (; j < lines.size() && !StartsWith(Trim(lines[j]), "```"); ++j)
        code.Text += (code.Text.empty() ? "" : "\n") + lines[j];
      if (j == lines.size())
        Fail(n, "``` without its closing ```");
      i = j;
      continue;
    }
    // An indented line continues the open bullet or step.
    const bool indented = line.size() > text.size() && (line[0] == ' ' || line[0] == '\t');
    if (indented && open() &&
        (open()->Kind == TBlockKind::Bullet || open()->Kind == TBlockKind::Step)) {
      raw.push_back(text);
      continue;
    }
    std::string rest;
    if (StartsWith(text, "%title ")) {
      close();
      doc.Title = Trim(text.substr(7));
    } else if (StartsWith(text, "%subtitle ")) {
      close();
      doc.Subtitle = Trim(text.substr(10));
    } else if (StartsWith(text, "%cover ")) {
      close();
      doc.Cover = Trim(text.substr(7));
    } else if (text[0] == '%') {
      Fail(n, "unknown directive: " + text);
    } else if (StartsWith(text, "## ")) {
      close();
      TBlock& b = add(TBlockKind::Section, n);
      b.Text = InlineMarkup(Trim(text.substr(3)));
      // The check runs after the block is added, but Fail throws, so such a document is never
      // returned.
      if (chapter == 0)
        Fail(n, "a section before the first chapter");
    } else if (StartsWith(text, "# ")) {
      close();
      TBlock& b = add(TBlockKind::Chapter, n);
      b.Text = InlineMarkup(Trim(text.substr(2)));
      b.Number = ++chapter;
    } else if (StartsWith(text, "@picture ")) {
      close();
      TBlock& b = add(TBlockKind::Picture, n);
      const std::string spec = Trim(text.substr(9));
      // The picture name is everything before the first space of the trimmed spec: "shot Main
      // window" gives the picture "shot" and the caption "Main window".
      const size_t space = spec.find(' ');
      b.Picture = spec.substr(0, space);
      if (space == std::string::npos)
        Fail(n, "a picture needs a caption");
      b.Text = InlineMarkup(Trim(spec.substr(space + 1)));
    } else if (text[0] == '@') {
      Fail(n, "unknown directive: " + text);
    } else if (text[0] == '|') {
      close();
      TBlock& b = add(TBlockKind::TableRow, n);
      // Drops the leading bar and one trailing bar before splitting: "| a | b |" becomes " a | b
      // ", and so the cells "a" and "b".
      std::string cells = text.substr(1);
      if (!cells.empty() && cells.back() == '|')
        cells.pop_back();
      std::istringstream in(cells);
      for (std::string cell; std::getline(in, cell, '|');)
        b.Cells.push_back(InlineMarkup(Trim(cell)));
      if (b.Cells.size() < 2)
        Fail(n, "a table row needs two cells or more");
    } else if (StartsWith(text, "- ")) {
      close();
      start(TBlockKind::Bullet, n);
      raw.push_back(Trim(text.substr(2)));
    } else if (int number = StepNumber(text, rest); number > 0) {
      close();
      start(TBlockKind::Step, n).Number = number;
      raw.push_back(Trim(rest));
    } else if (StartsWith(text, "> ") || text == ">") {
      const std::string part = Trim(text.substr(1));
      if (!open() || open()->Kind != TBlockKind::Note) {
        close();
        start(TBlockKind::Note, n);
      }
      raw.push_back(part);
    } else {
      // Consecutive plain lines join into one paragraph; after a bullet or step, an unindented
      // plain line closes it and starts a paragraph.
      if (!open() || open()->Kind != TBlockKind::Paragraph) {
        close();
        start(TBlockKind::Paragraph, n);
      }
      raw.push_back(text);
    }
  }
  // The last block may have no blank line after it, so it is closed here before the checks.
  close();
  if (doc.Title.empty())
    Fail(1, "the guide has no %title");
  if (chapter == 0)
    Fail(1, "the guide has no chapter");
  return doc;
}

std::vector<std::string> Headings(const TGuideDocument& document) {
  std::vector<std::string> headings;
  for (const TBlock& b : document.Blocks)
    if (b.Kind == TBlockKind::Chapter || b.Kind == TBlockKind::Section) {
      char* plain = nullptr;
      // A heading whose markup does not parse is left out. The accelerator marker 0 means no
      // character is taken as one.
      if (pango_parse_markup(b.Text.c_str(), -1, 0, nullptr, &plain, nullptr, nullptr)) {
        headings.emplace_back(plain);
        g_free(plain);
      }
    }
  return headings;
}

} // namespace krelto::guide
