// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/worksheet.h"

#include <string>
#include <vector>

#include "files/event_list.h"
#include "grading/html.h"
#include "grading/principles.h"
#include "platform/cp1252.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// Builds the printable worksheet of an exercise as one HTML string. WorksheetHtml appends the
// parts in page order: the head with its inline style, the pupil's page with the model, the legend
// and a table to fill in, then the answer key. Both tables open with AnswerTableHead and number
// the same lines, so a pupil's row can be checked against the key's row of that number. The
// pictures are written into the page as SVG elements or a PNG data address, so it loads no other
// file.
constexpr const char* kInstruction = Translatable(
    "Reconstituez l'histoire géologique de cette coupe : classez les événements du plus ancien "
    "au plus récent et nommez le principe qui permet de dater chacun.");

// Sized so that the pupil's sheet of the longest level fills one A4 page and its key the next,
// in black and white: rows tall enough to write in by hand, the key in a smaller type.
constexpr char kStyle[] = R"(<style>
@page { size: A4 portrait; margin: 15mm; }
body { font-family: sans-serif; font-size: 11pt; color: #000; margin: 0; }
h1 { font-size: 15pt; margin: 0 0 3mm 0; }
h2 { font-size: 14pt; margin: 0 0 4mm 0; }
.eleve { margin: 0 0 3mm 0; }
.coupe { display: flex; gap: 6mm; align-items: flex-start; }
.coupe img { width: 95mm; image-rendering: pixelated; border: 1px solid #000; }
.legende { font-size: 9pt; border-collapse: collapse; }
.legende td { padding: 1mm; vertical-align: middle; }
.consigne { font-weight: bold; margin: 4mm 0 3mm 0; }
table.reponses { border-collapse: collapse; width: 100%; }
table.reponses tr { break-inside: avoid; page-break-inside: avoid; }
table.reponses th, table.reponses td { border: 1px solid #000; padding: 1.5mm; text-align: left; }
table.reponses td { height: 8mm; }
table.reponses .numero { width: 10mm; text-align: center; }
table.reponses .evenement { width: 50mm; }
.corrige { break-before: page; page-break-before: always; }
@media screen { .corrige { margin-top: 12mm; border-top: 2px dashed #888; padding-top: 6mm; } }
.corrige table.reponses { font-size: 10pt; }
.corrige table.reponses .evenement { width: 62mm; }
.corrige td { height: auto; }
.bornes { font-style: italic; }
</style>
)";

// The head of the pupil's table and of the key's, which share their columns.
std::string AnswerTableHead() {
  // Leaves the table open: the caller appends the rows and the closing tag. Tr gives a plain
  // character pointer, so one operand has to be made a std::string before + can join the pieces.
  return "<table class=\"reponses\">\n<tr><th class=\"numero\">" + std::string(Tr("N°")) +
         "</th><th class=\"evenement\">" + Tr("Événement") + "</th><th>" +
         Tr("Principe qui permet de le dater") + "</th></tr>\n";
}

// The symbols the textures draw their rocks with, each as a small picture of its own.
struct LegendRow {
  // A whole SVG element, inserted as markup and therefore not escaped.
  const char* symbol;
  // Kept in French and translated only when Legend runs, which lets the table be a compile-time
  // constant.
  const char* text;
};
// Each pattern id has to stay unique in the page, because fill="url(#points)" looks it up in the
// whole document: a new row that reused an id could be drawn with another rock's symbol.
constexpr LegendRow kLegend[] = {
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><defs><pattern id="points" width="6" height="6" patternUnits="userSpaceOnUse"><rect width="6" height="6" fill="#ecc870"/><circle cx="2" cy="2" r="1" fill="#8a5a20"/></pattern></defs><rect width="44" height="22" fill="url(#points)" stroke="#000"/></svg>)svg",
        Translatable("petits points : grès")},
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><defs><pattern id="briques" width="12" height="8" patternUnits="userSpaceOnUse"><rect width="12" height="8" fill="#ded6b8"/><path d="M0 0.5H12M0 4.5H12M3 0.5V4.5M9 4.5V8" stroke="#8a7a60" fill="none"/></pattern></defs><rect width="44" height="22" fill="url(#briques)" stroke="#000"/></svg>)svg",
        Translatable("briques : calcaire")},
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><defs><pattern id="tirets" width="10" height="6" patternUnits="userSpaceOnUse"><rect width="10" height="6" fill="#aaba86"/><path d="M1 2.5H6" stroke="#4a5a30" fill="none"/></pattern></defs><rect width="44" height="22" fill="url(#tirets)" stroke="#000"/></svg>)svg",
        Translatable("petits tirets : argile (argilite) ou marne")},
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><defs><pattern id="croix" width="8" height="8" patternUnits="userSpaceOnUse"><rect width="8" height="8" fill="#e2a6a0"/><path d="M2 4H6M4 2V6" stroke="#98343e" fill="none"/></pattern></defs><rect width="44" height="22" fill="url(#croix)" stroke="#000"/></svg>)svg",
        Translatable("petites croix : granite")},
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><rect width="44" height="22" fill="#fff"/><path d="M2 11H42" stroke="#000" stroke-width="2"/></svg>)svg",
        Translatable("trait noir : surface d'érosion ou de dépôt, faille normale ou inverse")},
    LegendRow{
        R"svg(<svg width="44" height="22" viewBox="0 0 44 22"><rect width="44" height="22" fill="#0000ff" stroke="#000"/></svg>)svg",
        Translatable("bleu : l'eau de la mer, ou l'air au-dessus des terres émergées")},
};

std::string Legend() {
  std::string html = "<table class=\"legende\">\n";
  for (const LegendRow& row : kLegend) {
    // The text is inserted as it stands too, so its wording and translations must already be valid
    // HTML content.
    html += std::string("<tr><td>") + row.symbol + "</td><td>" + Tr(row.text) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

// The seed serves as the exercise number: with the same level and textures, it is enough to draw
// the same exercise again.
std::string Number(const Exercise& exercise) {
  return std::to_string(exercise.seed);
}

// An event of the answer as the key names it; the first stands for the base layer.
std::string EventName(const Exercise& exercise, std::size_t i) {
  // The labels are code page 1252 while the page declares UTF-8, hence the conversion. Escaping
  // afterwards replaces ASCII characters only, so it cannot split a multi-byte letter.
  std::string name = HtmlEscaped(Cp1252ToUtf8(LabelShown(exercise.answer[i])));
  if (i == 0) name += Tr(" (les couches de base)");
  return name;
}

}  // namespace

// The answer must hold at least its base layer line, as DrawExercise returns it, because the
// pupil's table reads entry 0 without testing the size.
std::string WorksheetHtml(const Exercise& exercise) {
  const std::string title = Filled(Tr("Exercice de géologie n° %1, niveau %2"),
                                   {Number(exercise), Tr(LevelName(exercise.level))});
  std::string html = "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageCode()) +
                     "\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + title + "</title>\n" + kStyle + "</head>\n<body>\n";

  // The pupil's page.
  html += "<h1>" + title + "</h1>\n";
  html += "<p class=\"eleve\">" +
          std::string(Tr("Nom\u00a0: ........................................ Classe\u00a0: "
                         "............ Date\u00a0: ............")) +
          "</p>\n";
  // The model is the final picture of the replayed answer, so the section to reconstruct and the
  // key printed after it come from the same list.
  html += "<div class=\"coupe\"><img alt=\"" + std::string(Tr("La coupe à reconstituer")) +
          "\" src=\"" + PngDataUri(exercise.Model()) + "\">\n" + Legend() + "</div>\n";
  html += "<p class=\"consigne\">" + std::string(Tr(kInstruction)) + "</p>\n";
  html += AnswerTableHead();
  // The base layers are given, so that the pupil starts at the second row.
  html += "<tr><td class=\"numero\">1</td><td>" + EventName(exercise, 0) + "</td><td><i>" +
          Tr("Ligne donnée\u00a0: commencez à la ligne 2.") + "</i></td></tr>\n";
  // An answer of four lines gives blank rows 2, 3 and 4, so the pupil can see how many events
  // there are to find.
  for (std::size_t i = 1; i < exercise.answer.size(); ++i) {
    html += "<tr><td class=\"numero\">" + std::to_string(i + 1) + "</td><td></td><td></td></tr>\n";
  }
  html += "</table>\n";

  // The answer key, on a page of its own.
  html += "<div class=\"corrige\">\n<h2>" +
          Filled(Tr("Corrigé — exercice n° %1"), {Number(exercise)}) + "</h2>\n";
  html += AnswerTableHead();
  // Worked out once for the whole answer, since a row's text depends on the rows around it;
  // bounds[i] belongs to answer[i].
  const std::vector<std::string> bounds = DatingBounds(exercise.answer);
  // Starts at 0, unlike the pupil's loop, because here the base layer row is filled in like the
  // others.
  for (std::size_t i = 0; i < exercise.answer.size(); ++i) {
    html +=
        "<tr><td class=\"numero\">" + std::to_string(i + 1) + "</td><td>" + EventName(exercise, i);
    // The text is empty for a line after the first that names no event; the test avoids an empty
    // span and a stray line break.
    if (!bounds[i].empty()) {
      html += "<br><span class=\"bornes\">" + HtmlEscaped(bounds[i]) + "</span>";
    }
    html += "</td><td>";
    // Without a principle the cell stays empty but is still written, which keeps three columns in
    // every row. The full stop after the name is added here because the stored names have none.
    if (const Principle* principle = PrincipleOf(exercise.answer[i])) {
      html += "<b>" + HtmlEscaped(Tr(principle->name)) + ".</b> " +
              HtmlEscaped(Tr(principle->statement));
    }
    html += "</td></tr>\n";
  }
  html += "</table>\n</div>\n</body>\n</html>\n";
  return html;
}

}  // namespace terravel
