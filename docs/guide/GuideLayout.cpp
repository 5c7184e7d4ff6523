/*
 * Sets the parsed guide as an A4 PDF with cairo and pango. BuildItems turns each block into an
 * item that knows its height, its line boxes when it may break, and a closure that draws it.
 * Paginate walks the items top to bottom and places them on body pages, storing each placement as
 * a page draw and recording headings for the contents and the outline. Write must know the length
 * of the contents before paginating, because contents entries carry absolute page numbers: the
 * title page comes first, then the contents pages, then the body. It renders every page into a
 * ".partial" file and renames that file to the target only when cairo reports success.
 */
#include "GuideLayout.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace krelto::guide {

namespace {

// --- the page, in points (A4)
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kLeft = 62;
// 595.276 − 2 × 62 = 471.276 points of text width.
constexpr double kWidth = kPageWidth - 2 * kLeft;
constexpr double kTop = 72;
// Body text stops 50 points above the foot of the page, at 791.89; the page number sits below it
// at kFootTop.
constexpr double kBottom = kPageHeight - 50;
constexpr double kHeadBaseline = 40;
constexpr double kFootTop = kPageHeight - 34;

// --- type
const std::string kBody = std::string(kSansFamily) + " 10";
const std::string kSmall = std::string(kSansFamily) + " 8.5";
const std::string kCaption = std::string(kSansFamily) + " Italic 9";
const std::string kChapterFont = std::string(kSansFamily) + " Bold 20";
const std::string kSectionFont = std::string(kSansFamily) + " Bold 13";
const std::string kCodeFont = std::string(kMonoFamily) + " 8.5";
const std::string kTitleFont = std::string(kSansFamily) + " Bold 34";
const std::string kSubtitleFont = std::string(kSansFamily) + " 15";
const std::string kTocChapterFont = std::string(kSansFamily) + " Bold 11";
const std::string kTocSectionFont = std::string(kSansFamily) + " 10";
// Factor passed to pango for running text: 1.22 times the font's normal line height.
constexpr double kLineSpacing = 1.22;

// --- colours: the accent is the default skin's value colour, so the guide looks like the editor
struct TRgb {
  double R, G, B;
};
constexpr TRgb kText{0.13, 0.13, 0.13};
constexpr TRgb kAccent{44 / 255.0, 112 / 255.0, 142 / 255.0};
constexpr TRgb kMuted{0.45, 0.45, 0.45};
constexpr TRgb kRule{0.78, 0.78, 0.78};
constexpr TRgb kNoteFill{0.92, 0.95, 0.97};
constexpr TRgb kCodeFill{0.95, 0.95, 0.95};

// --- spacing
constexpr double kParagraphGap = 7;
constexpr double kListGap = 3;
constexpr double kBulletIndent = 18;
constexpr double kStepIndent = 22;
constexpr double kBoxPadding = 7;
constexpr double kNoteBar = 3;
constexpr double kCellPadding = 5;
// The first table column takes at most 0.36 × 471.276 ≈ 169.7 points.
constexpr double kFirstColumnShare = 0.36;
constexpr double kChapterGapAfter = 14;
constexpr double kSectionGapBefore = 10;
constexpr double kSectionGapAfter = 5;
constexpr double kPictureGap = 8;
constexpr double kCaptionGap = 5;
// Pictures never draw larger than 0.8 page units per editor pixel, nor taller than 470 points.
constexpr double kMaxPictureScale = 0.8;
constexpr double kMaxPictureHeight = 470;
// A heading keeps this much of what follows on its page.
constexpr double kKeepWithHeading = 60;
constexpr double kTocChapterLine = 19;
constexpr double kTocSectionLine = 14.5;

void SetColor(cairo_t* cr, TRgb c) {
  cairo_set_source_rgb(cr, c.R, c.G, c.B);
}

using TLayoutRef = std::shared_ptr<PangoLayout>;
// Shared ownership lets each draw closure keep its layout alive from building until the pages are
// drawn.
TLayoutRef Hold(PangoLayout* layout) {
  return TLayoutRef(layout, [](PangoLayout* l) { g_object_unref(l); });
}

double HeightOf(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  // Pango sizes are in PANGO_SCALE units per point.
  return double(h) / PANGO_SCALE;
}
double WidthOf(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  return double(w) / PANGO_SCALE;
}

void Show(cairo_t* cr, PangoLayout* layout, double x, double y, TRgb color = kText) {
  SetColor(cr, color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

// The tops and bottoms of a layout's lines, so a paragraph can break between them.
struct TLines {
  std::vector<double> Top, Bottom;
};
// A do-while, because a pango layout has at least one line even for empty text; the offsets are
// measured from the layout's top.
TLines LinesOf(PangoLayout* layout) {
  TLines lines;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it, &y0, &y1);
    lines.Top.push_back(double(y0) / PANGO_SCALE);
    lines.Bottom.push_back(double(y1) / PANGO_SCALE);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return lines;
}

std::string PlainText(const std::string& markup) {
  char* plain = nullptr;
  // When the markup does not parse, it is returned unchanged.
  if (!pango_parse_markup(markup.c_str(), -1, 0, nullptr, &plain, nullptr, nullptr))
    return markup;
  std::string text(plain);
  g_free(plain);
  return text;
}

// Something to set on the pages: a height, whether it may break between its lines, and how it
// draws a range of its lines at a place.
struct TItem {
  double Height = 0;
  TLines Lines; // empty for items that never break
  double GapAfter = 0;
  // A break is skipped when the current page is still at its top; KeepWithNext makes Paginate also
  // fit the start of the following item.
  bool PageBreakBefore = false;
  bool KeepWithNext = false;
  // Draws lines [first, last) (or the whole item when it has no lines) with its top at y.
  std::function<void(cairo_t*, double y, size_t first, size_t last)> Draw;
  // Contents and outline.
  int Level = 0; // 1 chapter, 2 section, 0 none
  std::string Heading;
};

struct TPage {
  // Each draw has captured its top at placement, so drawing a page needs only the context.
  std::vector<std::function<void(cairo_t*)>> Draws;
  std::string RunningHead;
  struct TMark {
    int Level;
    std::string Heading;
    // Top of the heading on its page, the target of links and outline entries.
    double Y;
  };
  std::vector<TMark> Marks;
};

struct TTocEntry {
  int Level;
  std::string Heading;
  // The absolute page number counts the title and contents pages; Y is the heading's top on that
  // page.
  int Page = 0; // 1-based
  double Y = 0;
};

class TBook {
 public:
  TBook(const TGuideDocument& document, const TPictures& pictures, const TGuideFonts& fonts)
      : FDoc(document), FPictures(pictures), FFonts(fonts) {}

  int Write(const std::string& path);

 private:
  const TPicture& PictureNamed(const std::string& name, int line) const;
  std::vector<TItem> BuildItems();
  TItem TextItem(const std::string& markup, const std::string& font, double indent,
                 const std::string& label);
  TItem BoxItem(const std::string& markup, const std::string& font, TRgb fill, bool bar);
  std::vector<TItem> TableItems(size_t& index);
  TItem PictureItem(const TBlock& block);
  void Paginate(std::vector<TItem>& items, size_t firstPage);
  int TocPageCount() const;
  void DrawTitlePage(cairo_t* cr);
  void DrawToc(cairo_t* cr);
  void DrawFrame(cairo_t* cr, size_t page);

  const TGuideDocument& FDoc;
  const TPictures& FPictures;
  const TGuideFonts& FFonts;
  std::vector<TPage> FPages; // body pages only; page numbers count the title and contents too
  std::vector<TTocEntry> FToc;
  // Pages before the body (title plus contents); Write sets it before pagination.
  size_t FFirstBodyPage = 0;
  // Figure counter, raised once per picture in document order while items are built.
  int FFigure = 0;
};

const TPicture& TBook::PictureNamed(const std::string& name, int line) const {
  const auto it = FPictures.find(name);
  if (it == FPictures.end())
    throw std::runtime_error("UserGuide.txt:" + std::to_string(line) + ": no picture named " +
                             name);
  return it->second;
}

TItem TBook::TextItem(const std::string& markup, const std::string& font, double indent,
                      const std::string& label) {
  // Wraps at the width left after the indent; the label (bullet or step number) is a separate
  // unwrapped layout.
  TLayoutRef layout = Hold(FFonts.Layout(markup, font, kWidth - indent));
  pango_layout_set_line_spacing(layout.get(), float(kLineSpacing));
  TLayoutRef mark = label.empty() ? nullptr : Hold(FFonts.Layout(label, font, 0));
  TItem item;
  item.Height = HeightOf(layout.get());
  item.Lines = LinesOf(layout.get());
  // Draws lines [first, last) only: the clip spans those lines' height down from y, and the layout
  // is drawn shifted up by the first line's top. Example: a chunk starting at a line whose top is
  // 36 draws the layout at y − 36, so that line lands at y. The clip reaches 2 points further on
  // each side, so glyphs that overhang keep their edges.
  item.Draw = [layout, mark, indent](cairo_t* cr, double y, size_t first, size_t last) {
    const TLines lines = LinesOf(layout.get());
    const double top = lines.Top[first];
    const double bottom = lines.Bottom[last - 1];
    cairo_save(cr);
    cairo_rectangle(cr, kLeft - 2, y, kWidth + 4, bottom - top);
    cairo_clip(cr);
    Show(cr, layout.get(), kLeft + indent, y - top);
    cairo_restore(cr);
    // The label goes with the first line only, right-aligned 6 points to the left of the text.
    if (mark && first == 0)
      Show(cr, mark.get(), kLeft + indent - WidthOf(mark.get()) - 6, y);
  };
  return item;
}

TItem TBook::BoxItem(const std::string& markup, const std::string& font, TRgb fill, bool bar) {
  // Notes leave room for the accent bar: an inset of 7 + 3 = 10 points, and text wrapped at
  // 471.276 − 10 − 7 = 454.276.
  const double inset = kBoxPadding + (bar ? kNoteBar : 0);
  TLayoutRef layout = Hold(FFonts.Layout(markup, font, kWidth - inset - kBoxPadding));
  // Code wraps at any character rather than at words.
  if (!bar)
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
  else
    pango_layout_set_line_spacing(layout.get(), float(kLineSpacing));
  TItem item;
  // Lines stay empty, so a box is never split across pages.
  item.Height = HeightOf(layout.get()) + 2 * kBoxPadding;
  const double height = item.Height;
  item.Draw = [layout, fill, bar, inset, height](cairo_t* cr, double y, size_t, size_t) {
    SetColor(cr, fill);
    cairo_rectangle(cr, kLeft, y, kWidth, height);
    cairo_fill(cr);
    if (bar) {
      SetColor(cr, kAccent);
      cairo_rectangle(cr, kLeft, y, kNoteBar, height);
      cairo_fill(cr);
    }
    Show(cr, layout.get(), kLeft + inset, y + kBoxPadding);
  };
  return item;
}

std::vector<TItem> TBook::TableItems(size_t& index) {
  // The run of consecutive table rows starting at index is laid out as one table.
  size_t end = index;
  while (end < FDoc.Blocks.size() && FDoc.Blocks[end].Kind == TBlockKind::TableRow)
    ++end;
  size_t columns = 0;
  double natural = 0;
  for (size_t i = index; i < end; ++i) {
    const TBlock& row = FDoc.Blocks[i];
    columns = std::max(columns, row.Cells.size());
    TLayoutRef probe = Hold(FFonts.Layout("<b>" + row.Cells[0] + "</b>", kBody, 0));
    natural = std::max(natural, WidthOf(probe.get()));
  }
  // The first column is as wide as the widest bold first cell plus padding, up to the share.
  // Example: three columns and a widest first cell of 80 points give 90 for the first column and
  // (471.276 − 90) / 2 ≈ 190.6 for each other. The parser needs two cells per row, so columns − 1
  // is at least 1.
  const double first = std::min(natural + 2 * kCellPadding, kWidth * kFirstColumnShare);
  const double other = (kWidth - first) / double(columns - 1);
  std::vector<TItem> items;
  for (size_t i = index; i < end; ++i) {
    const TBlock& row = FDoc.Blocks[i];
    std::vector<TLayoutRef> cells;
    std::vector<double> lefts;
    double height = 0;
    // A row with fewer cells than the widest row leaves its right-hand columns empty.
    for (size_t c = 0; c < row.Cells.size(); ++c) {
      const double width = c == 0 ? first : other;
      const std::string markup = c == 0 ? "<b>" + row.Cells[c] + "</b>" : row.Cells[c];
      cells.push_back(Hold(FFonts.Layout(markup, kBody, width - 2 * kCellPadding)));
      pango_layout_set_line_spacing(cells.back().get(), float(kLineSpacing));
      lefts.push_back(c == 0 ? 0 : first + double(c - 1) * other);
      height = std::max(height, HeightOf(cells.back().get()));
    }
    TItem item;
    item.Height = height + 2 * kCellPadding;
    const bool last = i + 1 == end;
    // Only the last row gets a gap after it; the rows of one table stack directly.
    item.GapAfter = last ? kParagraphGap + 2 : 0;
    const double rowHeight = item.Height;
    item.Draw = [cells, lefts, rowHeight, last](cairo_t* cr, double y, size_t, size_t) {
      SetColor(cr, kRule);
      cairo_set_line_width(cr, 0.6);
      cairo_move_to(cr, kLeft, y);
      cairo_line_to(cr, kLeft + kWidth, y);
      if (last) {
        cairo_move_to(cr, kLeft, y + rowHeight);
        cairo_line_to(cr, kLeft + kWidth, y + rowHeight);
      }
      cairo_stroke(cr);
      for (size_t c = 0; c < cells.size(); ++c)
        Show(cr, cells[c].get(), kLeft + lefts[c] + kCellPadding, y + kCellPadding);
    };
    items.push_back(std::move(item));
  }
  // Leaves index on the last row, so the caller's loop increment moves past the table.
  index = end - 1;
  return items;
}

TItem TBook::PictureItem(const TBlock& block) {
  const TPicture& picture = PictureNamed(block.Picture, block.Line);
  // The scale is the smallest of 0.8, the width fit and the height cap. Example: 800 × 600 pixels
  // give min(0.8, 0.589, 0.783) = 0.589, drawn at about 471.3 × 353.5 points.
  double scale = std::min(kMaxPictureScale, kWidth / picture.Width());
  scale = std::min(scale, kMaxPictureHeight / picture.Height());
  const double w = picture.Width() * scale;
  const double h = picture.Height() * scale;
  const std::string caption =
      "<b>Figure " + std::to_string(++FFigure) + ".</b> " + block.Text;
  TLayoutRef layout = Hold(FFonts.Layout(caption, kCaption, kWidth, PANGO_ALIGN_CENTER));
  TItem item;
  // The height holds the gap, picture, caption gap and caption together, so a picture and its
  // caption never part.
  item.Height = kPictureGap + h + kCaptionGap + HeightOf(layout.get());
  item.GapAfter = kParagraphGap + 4;
  item.Draw = [picture, scale, w, h, layout](cairo_t* cr, double y, size_t, size_t) {
    const double x = kLeft + (kWidth - w) / 2;
    const double top = y + kPictureGap;
    picture.Paint(cr, x, top, scale);
    if (picture.Framed()) {
      SetColor(cr, kRule);
      cairo_set_line_width(cr, 0.5);
      // The frame sits a quarter point outside the picture, so the half-point line does not cover
      // its edge pixels.
      cairo_rectangle(cr, x - 0.25, top - 0.25, w + 0.5, h + 0.5);
      cairo_stroke(cr);
    }
    Show(cr, layout.get(), kLeft, top + h + kCaptionGap, kMuted);
  };
  return item;
}

std::vector<TItem> TBook::BuildItems() {
  std::vector<TItem> items;
  const auto& blocks = FDoc.Blocks;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const TBlock& b = blocks[i];
    // Consecutive bullets or steps get the small list gap; the last of a run gets the paragraph
    // gap.
    const bool nextSameKind = i + 1 < blocks.size() && blocks[i + 1].Kind == b.Kind;
    switch (b.Kind) {
    case TBlockKind::Chapter: {
      // The page shows the number and heading with three spaces between them; the contents and
      // outline use two spaces and plain text.
      const std::string text = std::to_string(b.Number) + "   " + b.Text;
      TLayoutRef layout = Hold(FFonts.Layout(text, kChapterFont, kWidth));
      TItem item;
      // Eight extra points hold the accent rule drawn at height − 1.
      item.Height = HeightOf(layout.get()) + 8;
      item.GapAfter = kChapterGapAfter;
      item.PageBreakBefore = true;
      item.KeepWithNext = true;
      item.Level = 1;
      item.Heading = std::to_string(b.Number) + "  " + PlainText(b.Text);
      const double height = item.Height;
      item.Draw = [layout, height](cairo_t* cr, double y, size_t, size_t) {
        Show(cr, layout.get(), kLeft, y, kAccent);
        SetColor(cr, kAccent);
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, kLeft, y + height - 1);
        cairo_line_to(cr, kLeft + kWidth, y + height - 1);
        cairo_stroke(cr);
      };
      items.push_back(std::move(item));
      break;
    }
    case TBlockKind::Section: {
      TLayoutRef layout = Hold(FFonts.Layout(b.Text, kSectionFont, kWidth));
      TItem item;
      // The gap before a section is part of its own height and drawn inside it, so a section at
      // the top of a page keeps that gap.
      item.Height = kSectionGapBefore + HeightOf(layout.get());
      item.GapAfter = kSectionGapAfter;
      item.KeepWithNext = true;
      item.Level = 2;
      item.Heading = PlainText(b.Text);
      item.Draw = [layout](cairo_t* cr, double y, size_t, size_t) {
        Show(cr, layout.get(), kLeft, y + kSectionGapBefore, kAccent);
      };
      items.push_back(std::move(item));
      break;
    }
    case TBlockKind::Paragraph:
      items.push_back(TextItem(b.Text, kBody, 0, {}));
      items.back().GapAfter = kParagraphGap;
      break;
    case TBlockKind::Bullet:
      items.push_back(TextItem(b.Text, kBody, kBulletIndent, "\u2022"));
      items.back().GapAfter = nextSameKind ? kListGap : kParagraphGap;
      break;
    case TBlockKind::Step:
      items.push_back(TextItem(b.Text, kBody, kStepIndent, std::to_string(b.Number) + "."));
      items.back().GapAfter = nextSameKind ? kListGap : kParagraphGap;
      break;
    case TBlockKind::TableRow:
      // TableItems moves i to the table's last row.
      for (TItem& row : TableItems(i))
        items.push_back(std::move(row));
      break;
    case TBlockKind::Note:
      items.push_back(BoxItem(b.Text, kBody, kNoteFill, true));
      items.back().GapAfter = kParagraphGap + 2;
      break;
    case TBlockKind::Code: {
      std::string markup;
      // Code text is raw lines, so it is escaped here before it becomes markup; its newlines stay
      // and break lines.
      for (char c : b.Text)
        markup += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
      items.push_back(BoxItem(markup, kCodeFont, kCodeFill, false));
      items.back().GapAfter = kParagraphGap + 2;
      break;
    }
    case TBlockKind::Picture:
      items.push_back(PictureItem(b));
      break;
    }
  }
  return items;
}

void TBook::Paginate(std::vector<TItem>& items, size_t firstPage) {
  // Starting at the bottom means the first item with any height cannot fit, so a page is made
  // before anything is placed.
  double y = kBottom; // forces the first page
  std::string chapter;
  auto newPage = [&] {
    FPages.push_back({});
    // The running head is the chapter current when the page starts; a chapter's heading is taken
    // before its page break, so its first page carries it.
    FPages.back().RunningHead = chapter;
    y = kTop;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    TItem& item = items[i];
    if (item.Level == 1)
      chapter = item.Heading;
    if (item.PageBreakBefore && !(FPages.size() && y == kTop))
      newPage();
    // What must fit on this page: a whole box or picture, two lines of text (no lone first line
    // at the foot of a page), a heading with the start of what follows it.
    double need = item.Height;
    if (item.Lines.Bottom.size() > 1)
      need = item.Lines.Bottom[1];
    // Example: a section 27 points high with a gap of 5, before a 120-point paragraph, needs 27 +
    // 5 + 60 = 92 points. Before a box or a picture, the whole height of that item counts instead
    // of 60.
    if (item.KeepWithNext && i + 1 < items.size()) {
      const TItem& next = items[i + 1];
      need = item.Height + item.GapAfter +
             (next.Lines.Top.empty() ? next.Height : std::min(next.Height, kKeepWithHeading));
    }
    if (y + need > kBottom)
      newPage();
    if (item.Level > 0) {
      FPages.back().Marks.push_back({item.Level, item.Heading, y});
      // firstPage + FPages.size() is the absolute page: with two contents pages firstPage is 3,
      // and the first body page is 4.
      FToc.push_back({item.Level, item.Heading, int(firstPage + FPages.size()), y});
    }
    if (item.Lines.Top.empty()) {
      const double top = y;
      auto draw = item.Draw;
      FPages.back().Draws.push_back([draw, top](cairo_t* cr) { draw(cr, top, 0, 0); });
      y += item.Height + item.GapAfter;
      continue;
    }
    // Text breaks between lines; a lone first line goes to the next page with the rest.
    size_t first = 0;
    const size_t count = item.Lines.Top.size();
    while (first < count) {
      size_t last = first;
      const double base = item.Lines.Top[first];
      while (last < count && y + (item.Lines.Bottom[last] - base) <= kBottom)
        ++last;
      if (last == first && y == kTop)
        last = first + 1; // a line taller than a page: set it anyway rather than loop
      // Starts a new page when nothing fit, or when only the first of several lines fit below the
      // top of a page, so no lone first line stays at the foot.
      if (last == first || (first == 0 && last == 1 && count > 1 && y > kTop)) {
        newPage();
        continue;
      }
      const double top = y;
      auto draw = item.Draw;
      FPages.back().Draws.push_back(
          [draw, top, first, last](cairo_t* cr) { draw(cr, top, first, last); });
      y += item.Lines.Bottom[last - 1] - base;
      first = last;
      // After a split, the rest of the item always continues on a new page.
      if (first < count)
        newPage();
    }
    y += item.GapAfter;
  }
}

int TBook::TocPageCount() const {
  // Counts contents pages by the same steps DrawToc takes: a start 50 points below the top, one
  // line per chapter or section, and a new page when the next line would pass kBottom. The two
  // must stay in step, or the body's page numbers go wrong.
  double y = kTop + 50;
  int pages = 1;
  for (const TBlock& b : FDoc.Blocks) {
    if (b.Kind != TBlockKind::Chapter && b.Kind != TBlockKind::Section)
      continue;
    const double line = b.Kind == TBlockKind::Chapter ? kTocChapterLine : kTocSectionLine;
    if (y + line > kBottom) {
      ++pages;
      y = kTop;
    }
    y += line;
  }
  return pages;
}

void TBook::DrawTitlePage(cairo_t* cr) {
  TLayoutRef title = Hold(FFonts.Layout(InlineMarkup(FDoc.Title), kTitleFont, kWidth));
  TLayoutRef subtitle = Hold(FFonts.Layout(InlineMarkup(FDoc.Subtitle), kSubtitleFont, kWidth));
  double y = 150;
  Show(cr, title.get(), kLeft, y, kAccent);
  y += HeightOf(title.get()) + 8;
  SetColor(cr, kAccent);
  cairo_rectangle(cr, kLeft, y, 90, 3);
  cairo_fill(cr);
  y += 16;
  Show(cr, subtitle.get(), kLeft, y, kMuted);
  y += HeightOf(subtitle.get()) + 40;
  if (!FDoc.Cover.empty()) {
    const TPicture& picture = PictureNamed(FDoc.Cover, 1);
    // The cover is scaled to the full text width, with its top at y.
    picture.Paint(cr, kLeft, y, kWidth / picture.Width());
  }
}

void TBook::DrawToc(cairo_t* cr) {
  TLayoutRef heading = Hold(FFonts.Layout("Contents", kChapterFont, kWidth));
  Show(cr, heading.get(), kLeft, kTop, kAccent);
  double y = kTop + 50;
  for (const TTocEntry& entry : FToc) {
    const bool chapter = entry.Level == 1;
    const double line = chapter ? kTocChapterLine : kTocSectionLine;
    if (y + line > kBottom) {
      cairo_show_page(cr);
      y = kTop;
    }
    const std::string font = chapter ? kTocChapterFont : kTocSectionFont;
    const double indent = chapter ? 0 : 20;
    // 60 points on the right are kept for the page number. Headings are plain text, so
    // InlineMarkup here only escapes them.
    TLayoutRef text = Hold(FFonts.Layout(InlineMarkup(entry.Heading), font, kWidth - 60 - indent));
    TLayoutRef page = Hold(FFonts.Layout(std::to_string(entry.Page), font, 0));
    // Chapter entries align their text with the bottom of their taller line.
    const double top = y + (chapter ? line - HeightOf(text.get()) : 0);
    char link[96];
    // Cairo's link attribute: the destination page and a point on it.
    std::snprintf(link, sizeof link, "page=%d pos=[%.1f %.1f]", entry.Page, kLeft, entry.Y);
    cairo_tag_begin(cr, CAIRO_TAG_LINK, link);
    Show(cr, text.get(), kLeft + indent, top, chapter ? kAccent : kText);
    Show(cr, page.get(), kLeft + kWidth - WidthOf(page.get()), top, chapter ? kAccent : kText);
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    y += line;
  }
}

void TBook::DrawFrame(cairo_t* cr, size_t page) {
  // Body page p has the number FFirstBodyPage + p + 1.
  const int number = int(FFirstBodyPage + page + 1);
  TLayoutRef left = Hold(FFonts.Layout(InlineMarkup(FDoc.Title), kSmall, 0));
  TLayoutRef right = Hold(FFonts.Layout(InlineMarkup(FPages[page].RunningHead), kSmall, 0));
  TLayoutRef foot = Hold(FFonts.Layout(std::to_string(number), kSmall, 0));
  Show(cr, left.get(), kLeft, kHeadBaseline - HeightOf(left.get()), kMuted);
  Show(cr, right.get(), kLeft + kWidth - WidthOf(right.get()),
       kHeadBaseline - HeightOf(right.get()), kMuted);
  SetColor(cr, kRule);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, kLeft, kHeadBaseline + 4);
  cairo_line_to(cr, kLeft + kWidth, kHeadBaseline + 4);
  cairo_stroke(cr);
  Show(cr, foot.get(), kLeft + (kWidth - WidthOf(foot.get())) / 2, kFootTop, kMuted);
}

int TBook::Write(const std::string& path) {
  std::vector<TItem> items = BuildItems();
  // The length of the contents must be known before Paginate numbers the body pages.
  FFirstBodyPage = 1 + size_t(TocPageCount());
  Paginate(items, FFirstBodyPage);

  const std::string partial = path + ".partial";
  cairo_surface_t* surface = cairo_pdf_surface_create(partial.c_str(), kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, FDoc.Title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, "Quorvel4");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "krelto-guide");
  cairo_t* cr = cairo_create(surface);

  DrawTitlePage(cr);
  cairo_show_page(cr);
  DrawToc(cr);
  cairo_show_page(cr);
  // Sections hang under the latest chapter's outline entry; chapters go on the root.
  int outlineChapter = CAIRO_PDF_OUTLINE_ROOT;
  for (size_t p = 0; p < FPages.size(); ++p) {
    const int number = int(FFirstBodyPage + p + 1);
    for (const TPage::TMark& mark : FPages[p].Marks) {
      char link[96];
      std::snprintf(link, sizeof link, "page=%d pos=[%.1f %.1f]", number, kLeft, mark.Y);
      const int id = cairo_pdf_surface_add_outline(
          surface, mark.Level == 1 ? CAIRO_PDF_OUTLINE_ROOT : outlineChapter, mark.Heading.c_str(),
          link, cairo_pdf_outline_flags_t(0));
      if (mark.Level == 1)
        outlineChapter = id;
    }
    DrawFrame(cr, p);
    for (const auto& draw : FPages[p].Draws)
      draw(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // On failure the partial file is removed and the target is left as it was; on success the rename
  // replaces the target.
  if (status != CAIRO_STATUS_SUCCESS) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw std::runtime_error(std::string("writing the PDF failed: ") +
                             cairo_status_to_string(status));
  }
  std::filesystem::rename(partial, path);
  // The total page count: title, contents and body.
  return int(FFirstBodyPage + FPages.size());
}

} // namespace

int WriteGuide(const TGuideDocument& document, const TPictures& pictures, const TGuideFonts& fonts,
               const std::string& pdfPath) {
  // The book exists only for this one call.
  return TBook(document, pictures, fonts).Write(pdfPath);
}

} // namespace krelto::guide
