// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/class_report.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "grading/html.h"

namespace terravel {
namespace {

// A field of the table, quoted when it holds what would end it.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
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
    if (&field != fields.begin()) row += ';';
    row += CsvField(field);
  }
  return row + "\r\n";
}

std::string Picture(const std::string& caption, const std::string& data_uri) {
  return "<figure><img alt=\"" + HtmlEscaped(caption) + "\" src=\"" + data_uri + "\"><figcaption>" +
         HtmlEscaped(caption) + "</figcaption></figure>";
}

constexpr char kStyle[] = R"(<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 0; }
table { border-collapse: collapse; } td, th { border: 1px solid #999; padding: 0.2em 0.5em; }
td.nombre { text-align: right; }
.copie { margin-top: 2em; }
.images { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; } figcaption { text-align: center; }
img { image-rendering: pixelated; image-rendering: crisp-edges; max-width: 100%; }
.echec { color: #a00; }
@media print {
  body { margin: 0; }
  .copie { break-before: page; page-break-before: always; margin-top: 0; }
  img { width: 6.5cm; }
}
</style>
)";

}  // namespace

ClassReport::ClassReport(std::string answer_name, const Bitmap& model)
    : answer_name_(std::move(answer_name)), model_png_(PngDataUri(model)) {}

void ClassReport::AddGraded(const std::string& name, const Bitmap& section, const Grade& grade) {
  Row row;
  row.name = name;
  row.share_hundredths = ShareHundredths(grade.comparison);
  row.identical = grade.comparison.Identical();
  row.differing_pixels = grade.comparison.differing_pixels;
  row.counted_pixels = grade.comparison.counted_pixels;
  row.following = grade.feedback.following;
  if (grade.feedback.departing) row.departing = std::to_string(*grade.feedback.departing + 1);
  row.feedback = grade.feedback.text;
  for (const IgnoredLine& ignored : grade.ignored)
    row.ignored.push_back(DescribeIgnoredLine(ignored));
  row.section_png = PngDataUri(section);
  row.differences_png = PngDataUri(grade.differences);
  rows_.push_back(std::move(row));
}

void ClassReport::AddFailed(const std::string& name, const std::string& reason) {
  Row row;
  row.name = name;
  row.failure = reason;
  rows_.push_back(std::move(row));
}

std::string ClassReport::Html() const {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta "
      "charset=\"utf-8\">\n<title>Correction : " +
      HtmlEscaped(answer_name_) + "</title>\n" + kStyle + "</head>\n<body>\n";
  html += "<h1>Correction d'après « " + HtmlEscaped(answer_name_) + " »</h1>\n";
  html +=
      "<table>\n<tr><th>Élève</th><th>Ressemblance</th><th>Identique</th><th>Étapes</th></tr>\n";
  for (const Row& row : rows_) {
    html += "<tr><td>" + HtmlEscaped(row.name) + "</td>";
    if (!row.failure.empty()) {
      html += "<td class=\"echec\" colspan=\"3\">" + HtmlEscaped(row.failure) + "</td></tr>\n";
      continue;
    }
    html += "<td class=\"nombre\">" + FormatHundredths(row.share_hundredths) + " %</td><td>" +
            (row.identical ? "oui" : "non") + "</td><td>" + HtmlEscaped(row.feedback) +
            "</td></tr>\n";
  }
  html += "</table>\n";
  for (const Row& row : rows_) {
    html += "<section class=\"copie\">\n<h2>" + HtmlEscaped(row.name) + "</h2>\n";
    if (!row.failure.empty()) {
      html +=
          "<p class=\"echec\">Liste illisible : " + HtmlEscaped(row.failure) + "</p>\n</section>\n";
      continue;
    }
    html += "<div class=\"images\">" + Picture("Coupe de l'élève", row.section_png) +
            Picture("Modèle", model_png_) +
            Picture("Écarts (en rouge, sur le modèle en gris)", row.differences_png) + "</div>\n";
    html += "<p>Ressemblance : <strong>" + FormatHundredths(row.share_hundredths) +
            " %</strong> (" + std::to_string(row.differing_pixels) + " pixels différents sur " +
            std::to_string(row.counted_pixels) +
            " pixels de roche). Image identique au modèle : " + (row.identical ? "oui" : "non") +
            ".</p>\n";
    html += "<p>" + HtmlEscaped(row.feedback) + "</p>\n";
    if (row.ignored.empty()) {
      html += "<p>Toutes les lignes de la liste sont des événements connus.</p>\n";
    } else {
      html += "<p>Lignes non reconnues :</p>\n<ul>\n";
      for (const std::string& line : row.ignored) html += "<li>" + HtmlEscaped(line) + "</li>\n";
      html += "</ul>\n";
    }
    html += "</section>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

std::string ClassReport::Csv() const {
  std::string csv = "\xEF\xBB\xBF";
  csv += CsvRow({"élève", "ressemblance (%)", "identique", "pixels différents", "pixels de roche",
                 "événements suivis", "premier écart (ligne)", "étapes", "lignes non reconnues",
                 "erreur"});
  for (const Row& row : rows_) {
    if (!row.failure.empty()) {
      csv += CsvRow({CsvText(row.name), "", "", "", "", "", "", "", "", CsvText(row.failure)});
      continue;
    }
    std::string ignored;
    for (const std::string& line : row.ignored) {
      if (!ignored.empty()) ignored += " | ";
      ignored += line;
    }
    csv += CsvRow({CsvText(row.name), FormatHundredths(row.share_hundredths),
                   row.identical ? "oui" : "non", std::to_string(row.differing_pixels),
                   std::to_string(row.counted_pixels), std::to_string(row.following), row.departing,
                   CsvText(row.feedback), ignored, ""});
  }
  return csv;
}

}  // namespace terravel
