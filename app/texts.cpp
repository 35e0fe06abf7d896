// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/texts.h"

#include <array>

#include "files/event_list.h"
#include "grading/html.h"
#include "grading/principles.h"
#include "platform/cp1252.h"
#include "platform/translation.h"

namespace terravel {
namespace {

using enum TextId;

constexpr std::array kTexts = {
    NamedText{kWindowTitle, "WindowTitle", Translatable("Terravel (spécimen d'évaluation)")},
    NamedText{kPictureHint, "PictureHint",
              Translatable("Garder le bouton gauche enfoncé pour voir le modèle !")},
    NamedText{kLevelTitle, "LevelTitle", Translatable("Nouvel exercice")},
    NamedText{kLevelGroup, "LevelGroup", Translatable("Niveau")},
    NamedText{kLevelEasy, "LevelEasy", Translatable("&Facile")},
    NamedText{kLevelMedium, "LevelMedium", Translatable("&Moyen")},
    NamedText{kLevelHard, "LevelHard", Translatable("&Difficile")},
    NamedText{kOk, "Ok", Translatable("OK")},
    NamedText{kCancel, "Cancel", Translatable("&Annuler")},
    NamedText{kYes, "Yes", Translatable("&Oui")},
    NamedText{kNo, "No", Translatable("&Non")},
    NamedText{kClose, "Close", Translatable("&Fermer")},
    NamedText{kComparisonTitle, "ComparisonTitle", Translatable("Comparer au modèle")},
    NamedText{kIdentical, "Identical", Translatable("Identique au modèle\u00a0!")},
    NamedText{kLegend, "Legend",
              Translatable("En gris, votre coupe\u00a0; en rouge, ce qui diffère du modèle.")},
    NamedText{
        kNoModel, "NoModel",
        Translatable("Il n'y a pas encore de modèle. Importez d'abord un modèle (Fichier, Importer "
                     "modèle) ou tirez un exercice (Exercice, Nouvel exercice...).")},
    NamedText{kSolutionQuestionTitle, "SolutionQuestionTitle", Translatable("Voir la solution")},
    NamedText{kSolutionQuestion, "SolutionQuestion",
              Translatable("Voir la solution\u00a0? L'exercice sera terminé.")},
    NamedText{kSolutionTitle, "SolutionTitle", Translatable("Solution")},
    NamedText{kDiscardTitle, "DiscardTitle", Translatable("Nouvel exercice")},
    NamedText{kDiscardQuestion, "DiscardQuestion",
              Translatable(
                  "Les événements de la coupe n'ont pas été sauvés. Les abandonner pour un nouvel "
                  "exercice\u00a0?")},
    // Under the message of an exercise drawn in the page, before the address that opens it.
    NamedText{kExerciseLink, "ExerciseLink",
              Translatable("Le lien de cet exercice, à copier pour le donner\u00a0:")},
    // The page, at its opening, when the browser's storage holds the work of the last visit.
    NamedText{kResumeTitle, "ResumeTitle", Translatable("Reprendre le travail")},
    NamedText{
        kResumeQuestion, "ResumeQuestion",
        Translatable("Ce navigateur a gardé le travail de la dernière visite. Le reprendre\u00a0? "
                     "«\u00a0Recommencer\u00a0» l'efface.")},
    NamedText{kResume, "Resume", Translatable("&Reprendre")},
    NamedText{kRestart, "Restart", Translatable("Re&commencer")},
    NamedText{
        kStorageRefused, "StorageRefused",
        Translatable(
            "Ce navigateur ne garde pas le travail de la page\u00a0: à la prochaine visite, il "
            "faudra recommencer. Pour le garder, sauvez la liste (Fichier, Sauver sous ...).")},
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
  return Filled(Tr("<i>%1</i>\u00a0: %2"),
                {HtmlEscaped(Tr(principle.name)), HtmlEscaped(Tr(principle.statement))});
}

}  // namespace

const char* Text(TextId id) {
  return Tr(kTexts[static_cast<std::size_t>(id)].text);
}

std::span<const NamedText> Texts() {
  return kTexts;
}

std::string ResemblanceLine(const Comparison& comparison) {
  return Filled(Tr("Ressemblance\u00a0: %1"), {FormatShare(comparison)});
}

std::string StepCaptionHtml(const std::vector<std::string>& history, std::size_t index) {
  std::string html = "<b>" +
                     Filled(Tr("Étape %1 sur %2\u00a0: %3"),
                            {std::to_string(index + 1), std::to_string(history.size()),
                             HtmlEscaped(Cp1252ToUtf8(LabelShown(history[index])))}) +
                     "</b><br>";
  if (const Principle* principle = PrincipleOf(history[index])) {
    return html + PrincipleHtml(*principle);
  }
  return html + Tr("Cette ligne ne nomme aucun événement\u00a0: elle ne change pas la coupe.");
}

std::string SolutionHtml(const Exercise& exercise) {
  std::string html = "<p>" +
                     Filled(Tr("%1\u00a0: les événements du plus ancien au plus récent."),
                            {HtmlEscaped(ExerciseTitle(exercise))}) +
                     "</p><ol>";
  for (std::size_t i = 0; i < exercise.answer.size(); ++i) {
    const std::string& entry = exercise.answer[i];
    html += "<li><b>" + HtmlEscaped(Cp1252ToUtf8(LabelShown(entry))) + "</b>";
    // The first entry stands for the base layer the section starts from.
    if (i == 0) html += Tr(" (les couches de base)");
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
  if (exercise.level == Level::kHard && !dialogue) {
    message += "\n";
    message +=
        Tr("Cet exercice demande les options des événements\u00a0: le mode Dialogue est activé "
           "(menu Options).");
  }
  return message;
}

}  // namespace terravel
