// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/class_report.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "files/event_list.h"
#include "grading/html.h"
#include "grading/practice.h"
#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// A field of the table, quoted when it holds what would end it.
std::string CsvField(std::string_view text) {
  // Only the separator, the quote and line breaks force quoting. A comma does not, as fields are
  // parted by semicolons, so a mark such as 16,5 goes out bare.
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is written twice: dit "non" becomes "dit ""non""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A text handed to the report, as the table writes it: one that begins as a formula would ("=",
// "+", "-", "@", a tab or a carriage return) takes a leading apostrophe, so that a spreadsheet
// never runs what a pupil named or typed. The numbers the report writes, and the ignored lines,
// which begin with "ligne", do not go through here.
std::string CsvText(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // Only the first character counts, so a-b stays as it is while -b becomes '-b. This has to come
  // before CsvField, which may put its own quote in front; CsvRow calls that one on each field.
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    // Built by append: g++ 12 at -O3 takes "'" + std::string for an overlapping copy.
    std::string marked = "'";
    return marked.append(text);
  }
  return std::string(text);
}

// One row of the table: its fields between semicolons, then CR LF.
std::string CsvRow(std::initializer_list<std::string> fields) {
  std::string row;
  for (const std::string& field : fields) {
    // The first field is told by its address, not by the row being empty: an empty first field
    // must still be followed by its semicolon, or the columns after it would shift.
    if (&field != fields.begin()) row += ';';
    row += CsvField(field);
  }
  return row + "\r\n";
}

// The caption is escaped here, for the attribute and the text alike, so callers pass it plain:
// escaping it beforehand would show entities. The data URI is written as given.
std::string Picture(const std::string& caption, const std::string& data_uri) {
  return "<figure><img alt=\"" + HtmlEscaped(caption) + "\" src=\"" + data_uri + "\"><figcaption>" +
         HtmlEscaped(caption) + "</figcaption></figure>";
}

// The class names here are the ones ClassPage and Html write into their tags, so renaming one
// means changing both places. In print, each copy starts a new page, which leaves the class table
// on its own, and the pictures of a copy share one row without wrapping.
constexpr char kStyle[] = R"(<style>
@page { size: A4 portrait; margin: 12mm; }
body { font-family: sans-serif; margin: 1.5em; color: #000; }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 0; }
table { border-collapse: collapse; } td, th { border: 1px solid #666; padding: 0.15em 0.45em; }
td.nombre { text-align: right; }
.note { font-size: 1.3em; }
.copie { margin-top: 2em; }
.listes td.erreur { font-weight: bold; }
.listes tr.faux td { border-width: 2px; }
.corps { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
.phrases { flex: 1; min-width: 15em; } .phrases ul { margin-top: 0; padding-left: 1.2em; }
.images { display: flex; flex-wrap: wrap; gap: 0.6em; margin-top: 0.6em; }
figure { margin: 0; } figcaption { text-align: center; font-size: 0.9em; }
img { image-rendering: pixelated; image-rendering: crisp-edges; max-width: 100%; border: 1px solid #000; }
.echec { font-weight: bold; }
@media print {
  body { margin: 0; font-size: 9pt; }
  .copie { break-before: page; page-break-before: always; margin-top: 0; }
  .listes td, .listes th { padding: 0 0.3em; }
  .images { flex-wrap: nowrap; }
  figure { flex: 1; } img { width: 100%; }
}
</style>
)";

// The key's number goes inside the cell because the two lists drift apart: after an extra step in
// the pupil's list, step 5 of the pupil may face step 4 of the key.
std::string StepLabel(const Step& step) {
  return std::to_string(step.number) + ". " + ShownLine(LabelShown(step.label));
}

// What the class summary counts of an error, in the key's terms.
std::string ErrorWord(const ChronologyError& error, const std::vector<std::string>& key_lines) {
  // Steps count from 1 and lines from 0: key step 3 is key_lines[2]. A step outside the list gives
  // an empty label; step 0 does too, since the unsigned subtraction wraps to a huge index.
  const auto key_event = [&] {
    const std::size_t i = error.key_step - 1;
    const std::string label = i < key_lines.size() ? ShownLine(LabelShown(key_lines[i])) : "";
    return std::pair(label, std::to_string(error.key_step));
  };
  // The patterns come in untranslated, marked by Translatable, and go through Tr only here.
  const auto about_key = [&](const char* pattern) {
    const auto [label, step] = key_event();
    return Filled(Tr(pattern), {label, step});
  };
  // An extra or idle event has no counterpart in the key, so it is named by the pupil's own label.
  // Its step number stays out of the wording: ClassPage counts errors by equal text, and a number
  // would split one mistake into many.
  const std::string label = ShownLine(LabelShown(error.label));
  // Each placement is listed and there is no default, so that a compiler which warns of unhandled
  // enumerators points here when a new one is added.
  switch (error.placement) {
    case Placement::kMissing:
      return about_key(Translatable("%1 (étape %2 du corrigé) oubliée"));
    case Placement::kOption:
      return about_key(Translatable("%1 (étape %2 du corrigé) faite avec une autre option"));
    case Placement::kSwapped:
      return about_key(Translatable("%1 (étape %2 du corrigé) inversée avec sa voisine"));
    case Placement::kMoved:
      return about_key(Translatable("%1 (étape %2 du corrigé) mal placée"));
    case Placement::kExtra:
      return Filled(Tr("%1 en trop"), {label});
    case Placement::kNoChange:
    case Placement::kRight:
    case Placement::kInterchanged:
      break;
  }
  return Filled(Tr("%1 sans effet"), {label});
}

// What the side-by-side lists say of a row.
std::string RowMark(const AlignedStep& row) {
  // Html recognises a wrong row by the leading ✗ of these texts and gives it the thicker border,
  // so a translation has to keep that sign first.
  switch (row.placement) {
    case Placement::kRight:
      return "";
    case Placement::kInterchanged:
      return Tr("ordre indifférent");
    case Placement::kOption: {
      // An option row must carry its key step, which is read without a test. The key's kind of
      // event picks the wording: a position for granite, an intensity for the others.
      const bool pluton = KindOf(row.key->label) == EventKind::kGranite;
      return pluton ? Tr("✗ autre position") : Tr("✗ autre intensité");
    }
    case Placement::kSwapped:
      return Tr("✗ inversée");
    case Placement::kMoved:
      // A row for a moved event that holds the pupil's step marks where the pupil put it; one with
      // the key's step alone marks where it belonged.
      return row.pupil ? Tr("✗ déplacée") : Tr("✗ sa place");
    case Placement::kMissing:
      return Tr("✗ manque");
    case Placement::kExtra:
      return Tr("✗ en trop");
    case Placement::kNoChange:
      break;
  }
  return Tr("✗ sans effet");
}

// The section after step `step` of `lines`, replayed from the textures `reset` holds.
Bitmap SectionAtStep(Section reset, const std::vector<std::string>& lines, std::size_t step) {
  // The section is taken by value so that its history can be replaced without touching the
  // caller's. The replay is done again because a ReplayedList keeps the final picture only.
  reset.history = lines;
  return PictureAfter(reset, step);
}

// Marks in hundredths, in order.
std::string Median(std::vector<int> marks) {
  // There must be at least one mark, as the even case reads the element before the middle;
  // ClassPage calls this only when it has some. The vector is a copy, so sorting leaves the
  // caller's order alone.
  std::sort(marks.begin(), marks.end());
  const std::size_t n = marks.size();
  // With an even count, the two middle marks are averaged and a half rounds up: 1333 and 1650 give
  // (2983 + 1) / 2 = 1492, shown as 14,92.
  const int median = n % 2 == 1 ? marks[n / 2] : (marks[n / 2 - 1] + marks[n / 2] + 1) / 2;
  return FormatMark({median});
}

}  // namespace

// Makes any byte string printable UTF-8. Valid characters are copied; control characters and bytes
// that form no character are written as \x and two hexadecimal digits. Thus the bytes 4C E9 61
// give L\xE9a: E9 announces three bytes, but 61 does not continue it.
std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  const auto escaped = [&shown](std::uint8_t byte) {
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
  };
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    // The length of the UTF-8 character that starts here, 0 for a byte that starts none.
    std::size_t length = byte < 0x80                    ? 1
                         : byte >= 0xC2 && byte <= 0xDF ? 2
                         : byte >= 0xE0 && byte <= 0xEF ? 3
                         : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                        : 0;
    // Keeps the payload bits of the first byte; the loop below adds six for each byte that
    // follows. For C3 A9: 3, then 3 << 6 | 0x29 = 0xE9, which is é. With length 0 the value means
    // nothing, and the test on length comes first.
    std::uint32_t code = length == 1   ? byte
                         : length == 2 ? byte & 0x1Fu
                         : length == 3 ? byte & 0x0Fu
                                       : byte & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
      // Past the end, a zero stands in for the next byte. It is no continuation byte, so a
      // character cut short by the end of the name is escaped.
      const std::uint32_t next = i + k < name.size() ? static_cast<std::uint8_t>(name[i + k]) : 0u;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no characters.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      length = 0;
    }
    if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      // Only one byte is consumed, and the following ones are judged afresh. The control character
      // C2 85 therefore comes out as \xC2\x85, its second byte being unable to start a character.
      escaped(byte);
      ++i;
      continue;
    }
    // A backslash of the name is doubled, so that it can't be mistaken for the start of an escape.
    if (byte == '\\') shown += '\\';
    shown.append(name.substr(i, length));
    i += length;
  }
  return shown;
}

// Gives each path the shortest tail that tells it from the others, in the order of the paths. For
// a/tp/liste.txt and b/tp/liste.txt, the file name and then tp/liste.txt still clash, so both end
// up with all three parts.
std::vector<std::string> CopyNames(std::span<const std::string> paths) {
  // Each path's parts, last first, and how many of them its name takes.
  std::vector<std::vector<std::string>> parts;
  for (const std::string& path : paths) {
    std::vector<std::string> reversed;
    // The normalisation works on the text alone, without reading the disk. It removes "." parts
    // and resolves "..", so that two spellings of one folder compare equal. The empty part left by
    // a trailing separator is dropped.
    for (const auto& part : std::filesystem::path(path).lexically_normal()) {
      if (!part.empty()) reversed.insert(reversed.begin(), part.string());
    }
    // Each path needs at least one part, since every name starts by taking one.
    if (reversed.empty()) reversed.push_back(path);
    parts.push_back(std::move(reversed));
  }
  std::vector<std::size_t> taken(paths.size(), 1);
  const auto name = [&](std::size_t i) {
    std::filesystem::path shown;
    // The parts are stored last first, so counting down puts the outermost folder in front.
    for (std::size_t k = taken[i]; k-- > 0;) shown /= parts[i][k];
    return shown.string();
  };
  // Names that two copies share take one more folder each, until none do or none can.
  for (bool longer = true; longer;) {
    // Each pass works on the names as they stood at its start, so all the holders of a shared name
    // grow together. The loop ends because a name can't take more parts than its path has; the
    // same path given twice keeps the same name twice.
    longer = false;
    std::map<std::string, std::vector<std::size_t>> holders;
    for (std::size_t i = 0; i < paths.size(); ++i) holders[name(i)].push_back(i);
    for (const auto& [shared, copies] : holders) {
      if (copies.size() < 2) continue;
      for (std::size_t i : copies) {
        if (taken[i] < parts[i].size()) {
          ++taken[i];
          longer = true;
        }
      }
    }
  }
  std::vector<std::string> names;
  // Escaping comes last: the clashes are sought between the real names, and the separators are in
  // place before any backslash is doubled.
  for (std::size_t i = 0; i < paths.size(); ++i) names.push_back(ShownName(name(i)));
  return names;
}

// The lists side by side; a run of more than three extra or idle steps of one label shows its
// first and last steps around a count, so that a pasted list stays on its page.
std::vector<ClassReport::Line> ClassReport::SideBySide(const Chronology& chronology,
                                                       const std::vector<std::string>& key) {
  // The base layer, step 1 of both.
  std::vector<Line> lines{{"1", Tr("(la couche de base)"),
                           key.empty() ? "" : "1. " + ShownLine(LabelShown(key.front())), ""}};
  const std::vector<AlignedStep>& rows = chronology.alignment;
  // There is no increment here: each turn moves i past the whole run it has written.
  for (std::size_t i = 0; i < rows.size();) {
    const AlignedStep& row = rows[i];
    std::size_t end = i + 1;
    // Rows of these two placements carry a pupil's step, which the loop below relies on when it
    // reads the labels. Other rows stand alone, with end at i + 1.
    const bool runs = row.placement == Placement::kExtra || row.placement == Placement::kNoChange;
    while (runs && end < rows.size() && rows[end].placement == row.placement &&
           rows[end].pupil->label == row.pupil->label) {
      ++end;
    }
    const auto line = [&](const AlignedStep& r) {
      // With no errors, the marks are left out whatever the placements: an answer that reaches the
      // model's section with as many events has full marks even if its labels differ. Otherwise,
      // an interchanged pair is still noted, without counting as wrong.
      const bool right = chronology.errors.empty() || r.placement == Placement::kRight ||
                         r.placement == Placement::kInterchanged;
      return Line{r.pupil ? std::to_string(r.pupil->number) : "",
                  r.pupil ? ShownLine(LabelShown(r.pupil->label)) : "",
                  r.key ? StepLabel(*r.key) : "",
                  right ? (r.placement == Placement::kInterchanged ? RowMark(r) : "") : RowMark(r)};
    };
    // A run of three is written in full. One of ten gives its first step, a line for the 8
    // between, and its last.
    if (end - i <= 3) {
      for (; i < end; ++i) lines.push_back(line(rows[i]));
      continue;
    }
    lines.push_back(line(rows[i]));
    lines.push_back(
        {"…", Filled(Tr("(%1 étapes de plus, les mêmes)"), {std::to_string(end - i - 2)}), "", ""});
    lines.push_back(line(rows[end - 1]));
    i = end;
  }
  return lines;
}

// The model's picture is encoded once here, and Html reuses it for each graded copy.
ClassReport::ClassReport(std::string title, const ReplayedList& key)
    : title_(std::move(title)), model_png_(PngDataUri(key.final_picture)), key_lines_(key.lines) {}

// Turns a grade into the texts and pictures that the pages and the table print. The reset section
// must be the one both lists were replayed from, as the pictures at the first error are replayed
// from it again.
void ClassReport::AddGraded(const std::string& name, const Section& reset,
                            const ReplayedList& pupil, const Grade& grade) {
  const Chronology& chronology = grade.chronology;
  Row row;
  row.name = name;
  row.mark = chronology.mark;
  row.share_hundredths = ShareHundredths(grade.comparison);
  row.identical = grade.comparison.Identical();
  row.differing_pixels = grade.comparison.differing_pixels;
  row.counted_pixels = grade.comparison.counted_pixels;
  row.placed = chronology.placed;
  for (const Sentence& sentence : chronology.sentences) row.sentences.push_back(sentence.text);
  for (const ChronologyError& error : chronology.errors) {
    row.errors.push_back(ErrorWord(error, key_lines_));
  }
  row.lines = SideBySide(chronology, key_lines_);
  for (const IgnoredLine& ignored : grade.ignored) {
    row.ignored.push_back(DescribeIgnoredLine(ignored));
  }
  row.section_png = PngDataUri(pupil.final_picture);
  row.differences_png = PngDataUri(grade.differences);
  // The errors follow the pupil's list, so the front one is the earliest. Without any, the error
  // step stays 0, which no real step uses, and Html and Csv take that to mean there is nothing to
  // show.
  if (!chronology.errors.empty()) {
    // The first error, by the two sections at its step.
    const ChronologyError& first = chronology.errors.front();
    row.first_error_sentence = first.sentence;
    row.pupil_error_step = first.step;
    row.key_error_step = first.key_step;
    // The two steps may differ: after an extra event, the pupil's section at step 5 may have to be
    // set against the key's at step 4.
    row.pupil_at_error_png = PngDataUri(SectionAtStep(reset, pupil.lines, row.pupil_error_step));
    row.key_at_error_png = PngDataUri(SectionAtStep(reset, key_lines_, row.key_error_step));
  }
  // The row is added last, so an exception thrown while it is being built leaves no partial row,
  // and AddCopy can then add a failed one for the same pupil.
  rows_.push_back(std::move(row));
}

// The reason must not be empty: a non-empty failure is what tells the pages and the table that the
// copy was not graded. The mark keeps its default of 0.
void ClassReport::AddFailed(const std::string& name, const std::string& reason) {
  Row row;
  row.name = name;
  row.failure = reason;
  rows_.push_back(std::move(row));
}

std::string ClassReport::ClassPage() const {
  std::string html = "<h1>" + HtmlEscaped(title_) + "</h1>\n";
  html += "<p>" + HtmlEscaped(Tr(kMarkScale)) + "</p>\n";
  html += "<table>\n<tr><th>" + std::string(Tr("Élève")) + "</th><th>" + Tr("Note sur 20") +
          "</th><th>" + Tr("Ressemblance") + "</th><th>" + Tr("Erreurs") + "</th></tr>\n";
  std::vector<int> marks;
  std::map<std::string, std::size_t> errors;
  std::vector<std::string> order;  // the errors as they first came, to break ties
  for (const Row& row : rows_) {
    // Taken before the test for failure, so that an unreadable list weighs as 0 in the average and
    // the median.
    marks.push_back(row.mark.hundredths);
    html += "<tr><td>" + HtmlEscaped(row.name) + "</td><td class=\"nombre\">" +
            FormatMark(row.mark) + "</td>";
    if (!row.failure.empty()) {
      html += "<td class=\"echec\" colspan=\"2\">" +
              Filled(Tr("Liste illisible\u00a0: %1"), {HtmlEscaped(row.failure)}) + "</td></tr>\n";
      continue;
    }
    html += "<td class=\"nombre\">" +
            Filled(Tr("%1\u00a0%%"), {FormatHundredths(row.share_hundredths)}) +
            "</td><td class=\"nombre\">" + std::to_string(row.errors.size()) + "</td></tr>\n";
    // Counted once a pupil.
    std::set<std::string> own(row.errors.begin(), row.errors.end());
    // The row's own order is followed, not the alphabetical one of the set, so that ties can be
    // broken by first appearance. Erasing succeeds only at the first occurrence: three identical
    // errors of one pupil add 1.
    for (const std::string& error : row.errors) {
      if (own.erase(error) == 0) continue;
      if (errors[error]++ == 0) order.push_back(error);
    }
  }
  html += "</table>\n";
  if (!marks.empty()) {
    long long sum = 0;
    for (const int mark : marks) sum += mark;
    // Adding half the count before dividing rounds to the nearest hundredth: 1333, 1333 and 1650
    // add up to 4316, and (4316 + 1) / 3 gives 1439, or 14,39.
    const int average = static_cast<int>((sum + static_cast<long long>(marks.size()) / 2) /
                                         static_cast<long long>(marks.size()));
    html +=
        "<p>" +
        Filled(Tr("Moyenne\u00a0: <strong>%1</strong>\u00a0; médiane\u00a0: <strong>%2</strong> "
                  "(sur 20, %3, une liste illisible comptant 0)."),
               {FormatMark({average}), Median(marks),
                Filled(TrPlural(Translatable("%1 copie"), Translatable("%1 copies"), marks.size()),
                       {std::to_string(marks.size())})}) +
        "</p>\n";
  }
  // The sort has to be stable: errors with equal counts keep the order in which they first came.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return errors[a] > errors[b];
  });
  if (!order.empty()) {
    html += "<p>" + std::string(Tr("Les erreurs les plus fréquentes\u00a0:")) + "</p>\n<ul>\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(order.size(), 5); ++i) {
      const std::size_t count = errors[order[i]];
      // The pattern may hold markup, as the average's does, so the argument is escaped before it
      // is filled in, not the result.
      html += "<li>" +
              Filled(Tr("%1\u00a0: %2"),
                     {HtmlEscaped(order[i]),
                      Filled(TrPlural(Translatable("%1 élève"), Translatable("%1 élèves"), count),
                             {std::to_string(count)})}) +
              "</li>\n";
    }
    html += "</ul>\n";
  }
  return html;
}

std::string ClassReport::Html() const {
  // The page stands by itself, with its style inline and its pictures as data URIs, so it can be
  // moved or sent as a single file.
  std::string html = "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageCode()) +
                     "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscaped(title_) +
                     "</title>\n" + kStyle + "</head>\n<body>\n";
  html += ClassPage();
  for (const Row& row : rows_) {
    html += "<section class=\"copie\">\n<h2>" + HtmlEscaped(row.name) + " — " +
            HtmlEscaped(title_) + "</h2>\n";
    // A failed copy still gets its own section, and so its own printed page, but none of the lists
    // or pictures, which were not filled in.
    if (!row.failure.empty()) {
      html += "<p class=\"note\">" + std::string(Tr("Note\u00a0: <strong>0</strong> / 20")) +
              "</p>\n<p class=\"echec\">" +
              Filled(Tr("Liste illisible\u00a0: %1"), {HtmlEscaped(row.failure)}) +
              "</p>\n</section>\n";
      continue;
    }
    // Filled apart from the sentence below because its plural depends on this number alone.
    const std::string differing =
        Filled(TrPlural(Translatable("%1 différent"), Translatable("%1 différents"),
                        static_cast<std::size_t>(row.differing_pixels)),
               {PixelCount(row.differing_pixels)});
    html += "<p class=\"note\">" +
            Filled(Tr("Note\u00a0: <strong>%1</strong> / 20 — ressemblance des images\u00a0: "
                      "%2\u00a0% (%3 sur %4 de roche), image identique au modèle\u00a0: %5."),
                   {FormatMark(row.mark), FormatHundredths(row.share_hundredths), differing,
                    PixelCount(row.counted_pixels), row.identical ? Tr("oui") : Tr("non")}) +
            "</p>\n";
    // The lists side by side, the sentences beside them.
    html += "<div class=\"corps\">\n<table class=\"listes\">\n<tr><th>" + std::string(Tr("Étape")) +
            "</th><th>" + Tr("Liste de l'élève") + "</th><th>" + Tr("Corrigé") + "</th><th>" +
            Tr("Écart") + "</th></tr>\n";
    for (const Line& line : row.lines) {
      html += std::string(line.mark.starts_with("✗") ? "<tr class=\"faux\">" : "<tr>") + "<td>" +
              HtmlEscaped(line.step) + "</td><td>" + HtmlEscaped(line.pupil) + "</td><td>" +
              HtmlEscaped(line.key) + "</td><td class=\"erreur\">" + HtmlEscaped(line.mark) +
              "</td></tr>\n";
    }
    html += "</table>\n<div class=\"phrases\">\n<ul>\n";
    for (const std::string& sentence : row.sentences) {
      html += "<li>" + HtmlEscaped(sentence) + "</li>\n";
    }
    html += "</ul>\n";
    if (row.pupil_error_step != 0) {
      html += "<p>" +
              Filled(Tr("Premier écart\u00a0: %1"), {HtmlEscaped(row.first_error_sentence)}) +
              "</p>\n";
    }
    html += "</div>\n</div>\n";
    // The sections in one row: the pupil's, the model, the differences, then both at the first
    // error.
    html += "<div class=\"images\">" + Picture(Tr("Coupe de l'élève"), row.section_png) +
            Picture(Tr("Modèle"), model_png_) +
            Picture(Tr("Écarts (en rouge, sur le modèle en gris)"), row.differences_png);
    // These two bring the row to five pictures at most. Their captions carry each list's own step
    // number, as the two may differ.
    if (row.pupil_error_step != 0) {
      html +=
          Picture(Filled(Tr("L'élève après l'étape %1"), {std::to_string(row.pupil_error_step)}),
                  row.pupil_at_error_png) +
          Picture(Filled(Tr("Le corrigé après l'étape %1"), {std::to_string(row.key_error_step)}),
                  row.key_at_error_png);
    }
    html += "</div>\n";
    if (!row.ignored.empty()) {
      html += "<p>" + std::string(Tr("Lignes non reconnues\u00a0:")) + "</p>\n<ul>\n";
      for (const std::string& line : row.ignored) html += "<li>" + HtmlEscaped(line) + "</li>\n";
      html += "</ul>\n";
    }
    html += "</section>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

std::string ClassReport::Csv() const {
  // The UTF-8 byte order mark, by which spreadsheets recognise the encoding; without it, some
  // would garble the accents.
  std::string csv = "\xEF\xBB\xBF";
  // The header, the failed rows and the graded rows must list the same columns in the same order,
  // with the reason for a failure last. Nothing checks this, as CsvRow takes any number of fields.
  csv +=
      CsvRow({Tr("élève"), Tr("note (sur 20)"), Tr("ressemblance (%)"), Tr("identique"),
              Tr("pixels différents"), Tr("pixels de roche"), Tr("événements suivis"),
              Tr("premier écart (étape)"), Tr("étapes"), Tr("lignes non reconnues"), Tr("erreur")});
  for (const Row& row : rows_) {
    if (!row.failure.empty()) {
      csv += CsvRow({CsvText(row.name), "0", "", "", "", "", "", "", "", "", CsvText(row.failure)});
      continue;
    }
    // The ignored lines share one field, parted by a bar; the sentences below need only a space,
    // since each ends with a full stop.
    std::string ignored;
    for (const std::string& line : row.ignored) {
      if (!ignored.empty()) ignored += " | ";
      ignored += line;
    }
    std::string sentences;
    for (const std::string& sentence : row.sentences) {
      if (!sentences.empty()) sentences += ' ';
      sentences += sentence;
    }
    csv += CsvRow({CsvText(row.name), FormatMark(row.mark), FormatHundredths(row.share_hundredths),
                   row.identical ? Tr("oui") : Tr("non"), std::to_string(row.differing_pixels),
                   std::to_string(row.counted_pixels), std::to_string(row.placed),
                   row.pupil_error_step != 0 ? std::to_string(row.pupil_error_step) : "",
                   CsvText(sentences), ignored, ""});
  }
  return csv;
}

ClassKey ExerciseClassKey(const Section& reset, std::uint32_t seed, Level level) {
  // The title is built before the key is moved out of the exercise: a braced list is evaluated
  // from left to right, so swapping the two would read an exercise already emptied.
  Exercise exercise = DrawExerciseFrom(reset, seed, level);
  return {ExerciseTitle(exercise), std::move(exercise.key)};
}

ClassKey ListClassKey(const Section& reset, const std::string& path,
                      std::vector<std::string> lines) {
  // The path serves for the title only; the lines are passed in already read. The key is replayed
  // with its interchanges, without which neighbours that may come in either order would not be
  // known to the grading.
  return {Filled(Tr("Correction d'après «\u00a0%1\u00a0»"),
                 {ShownName(std::filesystem::path(path).filename().string())}),
          Replay(reset, std::move(lines), true)};
}

std::optional<std::string> AddCopy(ClassReport& report, const Section& reset, const ClassKey& key,
                                   const std::string& name, std::vector<std::string> lines) {
  // The pupil's list needs no interchanges, as they are filled for the key only. This replay
  // stands outside the try, so an error it throws goes to the caller and adds no row.
  const ReplayedList pupil = Replay(reset, std::move(lines), false);
  try {
    report.AddGraded(name, reset, pupil, GradeList(key.key, pupil));
  } catch (const Error& error) {
    // A list that can't be graded, such as one too long to align, becomes a failed row, and the
    // class goes on. The reason is also returned, so that the caller can report it; an empty
    // result means the copy was graded.
    report.AddFailed(name, error.what());
    return error.what();
  }
  return std::nullopt;
}

}  // namespace terravel
