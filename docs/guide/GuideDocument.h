#pragma once
// The guide's text as written in UserGuide.txt, read into blocks for the layout.
//
// The source is plain text, one block after another:
//   %title TEXT, %subtitle TEXT, %cover PICTURE   the title page
//   # Heading                  a chapter (starts a page, numbered, in the contents)
//   ## Heading                 a section within a chapter (in the contents)
//   text lines                 a paragraph; a blank line ends it
//   - item                     a bullet; "1. item" a numbered step; indented lines continue it
//   | cell | cell |            a table row; the first cell is set in bold
//   > text                     a note set apart in a box
//   ```  ...  ```              lines shown as they are, in a fixed-width font
//   @picture NAME Caption      a picture of the editor (GuidePictures.h names them)
// Inline: **bold**, `fixed width`. Everything else is taken literally (no other markup).
//
// Thread rules: any thread.
#include <string>
#include <vector>

namespace krelto::guide {

enum class TBlockKind { Chapter, Section, Paragraph, Bullet, Step, TableRow, Note, Code, Picture };

struct TBlock {
  TBlockKind Kind = TBlockKind::Paragraph;
  // Pango markup: chapters, sections, paragraphs, bullets, steps, notes; the plain lines of code.
  std::string Text;
  std::vector<std::string> Cells; // table rows, as markup
  std::string Picture;            // picture name
  int Number = 0;                 // chapter number, or a step's number
  int Line = 0;                   // where it starts in the source, for messages
};

struct TGuideDocument {
  std::string Title;
  std::string Subtitle;
  std::string Cover; // picture name, or empty
  std::vector<TBlock> Blocks;
};

// Throws std::runtime_error naming the line of anything it cannot read.
TGuideDocument ParseGuide(const std::string& source);
// Plain text with **bold** and `fixed` into pango markup, everything else escaped.
std::string InlineMarkup(const std::string& text);
// The headings of every chapter and section, as plain text, in order.
std::vector<std::string> Headings(const TGuideDocument& document);

} // namespace krelto::guide
