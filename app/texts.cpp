// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts.h"

#include <array>

#include "grading/html.h"
#include "grading/principles.h"
#include "platform/cp1252.h"

namespace terravel {
namespace {

using enum TextId;

constexpr std::array kTexts = {
    NamedText{kWindowTitle, "WindowTitle", "Terravel (spécimen d'évaluation)"},
    NamedText{kPictureHint, "PictureHint", "Garder le bouton gauche enfoncé pour voir le modèle !"},
    NamedText{kLevelTitle, "LevelTitle", "Nouvel exercice"},
    NamedText{kLevelGroup, "LevelGroup", "Niveau"},
    NamedText{kLevelEasy, "LevelEasy", "&Facile"},
    NamedText{kLevelMedium, "LevelMedium", "&Moyen"},
    NamedText{kLevelHard, "LevelHard", "&Difficile"},
    NamedText{kLevelExpert, "LevelExpert", "&Expert"},
    NamedText{kOk, "Ok", "OK"},
    NamedText{kCancel, "Cancel", "&Annuler"},
    NamedText{kYes, "Yes", "&Oui"},
    NamedText{kNo, "No", "&Non"},
    NamedText{kClose, "Close", "&Fermer"},
    NamedText{kComparisonTitle, "ComparisonTitle", "Comparer au modèle"},
    NamedText{kIdentical, "Identical", "Identique au modèle\u00a0!"},
    NamedText{kLegend, "Legend", "En gris, votre coupe\u00a0; en rouge, ce qui diffère du modèle."},
    NamedText{kNoModel, "NoModel",
              "Il n'y a pas encore de modèle. Importez d'abord un modèle (Fichier, Importer "
              "modèle) ou tirez un exercice (Exercice, Nouvel exercice...)."},
    NamedText{kSolutionQuestionTitle, "SolutionQuestionTitle", "Voir la solution"},
    NamedText{kSolutionQuestion, "SolutionQuestion",
              "Voir la solution\u00a0? L'exercice sera terminé."},
    NamedText{kSolutionTitle, "SolutionTitle", "Solution"},
    NamedText{kDiscardTitle, "DiscardTitle", "Nouvel exercice"},
    NamedText{kDiscardQuestion, "DiscardQuestion",
              "Les événements de la coupe n'ont pas été sauvés. Les abandonner pour un nouvel "
              "exercice\u00a0?"},
    // Under the message of an exercise drawn in the page, before the address that opens it.
    NamedText{kExerciseLink, "ExerciseLink",
              "Le lien de cet exercice, à copier pour le donner\u00a0:"},
    // The page, at its opening, when the browser's storage holds the work of the last visit.
    NamedText{kResumeTitle, "ResumeTitle", "Reprendre le travail"},
    NamedText{kResumeQuestion, "ResumeQuestion",
              "Ce navigateur a gardé le travail de la dernière visite. Le reprendre\u00a0? "
              "«\u00a0Recommencer\u00a0» l'efface."},
    NamedText{kResume, "Resume", "&Reprendre"},
    NamedText{kRestart, "Restart", "Re&commencer"},
    NamedText{kStorageRefused, "StorageRefused",
              "Ce navigateur ne garde pas le travail de la page\u00a0: à la prochaine visite, il "
              "faudra recommencer. Pour le garder, sauvez la liste (Fichier, Sauver sous ...)."},
    // The teacher's tools of the page: the menu, the worksheet, the correction of a class and
    // the window that shows what they make.
    NamedText{kTeacherMenu, "TeacherMenu", "&Professeur"},
    NamedText{kWorksheetItem, "WorksheetItem", "&Fiche d'exercice..."},
    NamedText{kCorrectionItem, "CorrectionItem", "&Corriger une classe..."},
    NamedText{kWorksheetTitle, "WorksheetTitle", "Fiche d'exercice"},
    NamedText{kExerciseNumber, "ExerciseNumber", "N&uméro de l'exercice\u00a0:"},
    NamedText{kShowWorksheet, "ShowWorksheet", "&Voir la fiche"},
    NamedText{kCorrectionTitle, "CorrectionTitle", "Corriger une classe"},
    NamedText{kKeyGroup, "KeyGroup", "Corrigé"},
    NamedText{kKeyList, "KeyList", "Une &liste d'événements"},
    NamedText{kKeyExercise, "KeyExercise", "Un e&xercice"},
    NamedText{kChooseFile, "ChooseFile", "C&hoisir un fichier…"},
    NamedText{kNoFileChosen, "NoFileChosen", "Aucun fichier choisi"},
    NamedText{kCopiesGroup, "CopiesGroup", "Listes des élèves"},
    NamedText{kChooseCopies, "ChooseCopies", "Choisir les co&pies…"},
    NamedText{kDropCopies, "DropCopies",
              "Plusieurs fichiers à la fois, ou déposés sur cette fenêtre."},
    // Followed by the names of the files, after the number of them in place of %n.
    NamedText{kCopiesChosen, "CopiesChosen", "Copies choisies (%n)\u00a0: "},
    NamedText{kCorrect, "Correct", "&Corriger"},
    NamedText{kNothingSent, "NothingSent",
              "Les fichiers restent sur cet ordinateur\u00a0: rien n'est envoyé."},
    NamedText{kKeyMissing, "KeyMissing",
              "Choisissez le corrigé\u00a0: sa liste d'événements, ou le niveau et le numéro de "
              "l'exercice."},
    NamedText{kReportTitle, "ReportTitle", "Rapport de la classe"},
    NamedText{kPrint, "Print", "&Imprimer"},
    NamedText{kDownload, "Download", "&Télécharger"},
    NamedText{kDownloadMarks, "DownloadMarks", "Télécharger les &notes (CSV)"},
    // The page in a learning platform, when the platform refuses to keep the work.
    NamedText{kPlatformFull, "PlatformFull",
              "La plateforme refuse de garder ce travail\u00a0: à la prochaine séance, il faudra "
              "recommencer. Pour le garder, sauvez la liste (Fichier, Sauver sous ...)."},
};

constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder(), "the table is indexed by TextId");

// « <i>Principe de superposition</i> : les couches... »
std::string PrincipleHtml(const Principle& principle) {
  return "<i>" + HtmlEscaped(principle.name) + "</i>\u00a0: " + HtmlEscaped(principle.statement);
}

}  // namespace

const char* Text(TextId id) {
  return kTexts[static_cast<std::size_t>(id)].text;
}

std::span<const NamedText> Texts() {
  return kTexts;
}

std::string ResemblanceLine(const Comparison& comparison) {
  return "Ressemblance\u00a0: " + FormatShare(comparison);
}

std::string StepCaptionHtml(const std::vector<std::string>& history, std::size_t index) {
  std::string html = "<b>Étape " + std::to_string(index + 1) + " sur " +
                     std::to_string(history.size()) +
                     "\u00a0: " + HtmlEscaped(Cp1252ToUtf8(history[index])) + "</b><br>";
  if (const Principle* principle = PrincipleOf(history[index])) {
    return html + PrincipleHtml(*principle);
  }
  return html + "Cette ligne ne nomme aucun événement\u00a0: elle ne change pas la coupe.";
}

std::string SolutionHtml(const Exercise& exercise) {
  std::string html = "<p>" + HtmlEscaped(ExerciseTitle(exercise)) +
                     "\u00a0: les événements du plus ancien au plus récent.</p><ol>";
  for (std::size_t i = 0; i < exercise.answer.size(); ++i) {
    const std::string& entry = exercise.answer[i];
    html += "<li><b>" + HtmlEscaped(Cp1252ToUtf8(entry)) + "</b>";
    // The first entry stands for the base layer the section starts from.
    if (i == 0) html += " (les couches de base)";
    if (const Principle* principle = PrincipleOf(entry)) html += "<br>" + PrincipleHtml(*principle);
    html += "</li>";
  }
  return html + "</ol>";
}

std::string SentencesHtml(const Chronology& chronology) {
  std::string html;
  for (const Sentence& sentence : chronology.sentences) {
    if (!html.empty()) html += "<br>";
    const std::string text = HtmlEscaped(sentence.text);
    html += sentence.step ? "<a href=\"" + std::to_string(*sentence.step) + "\">" + text + "</a>"
                          : text;
  }
  return html;
}

std::string NewExerciseMessage(const Exercise& exercise, bool dialogue) {
  std::string message = ExerciseIntroduction(exercise);
  if (WithOptions(exercise.level) && !dialogue) {
    message +=
        "\nCet exercice demande les options des événements\u00a0: le mode Dialogue est "
        "activé (menu Options).";
  }
  return message;
}

}  // namespace terravel
