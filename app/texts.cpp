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
    NamedText{kLevelExpert, "LevelExpert", Translatable("&Expert")},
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
    // The teacher's tools of the page: the menu, the worksheet, the correction of a class and
    // the window that shows what they make.
    NamedText{kTeacherMenu, "TeacherMenu", Translatable("&Professeur")},
    NamedText{kWorksheetItem, "WorksheetItem", Translatable("&Fiche d'exercice...")},
    NamedText{kCorrectionItem, "CorrectionItem", Translatable("&Corriger une classe...")},
    NamedText{kWorksheetTitle, "WorksheetTitle", Translatable("Fiche d'exercice")},
    NamedText{kExerciseNumber, "ExerciseNumber", Translatable("N&uméro de l'exercice\u00a0:")},
    NamedText{kShowWorksheet, "ShowWorksheet", Translatable("&Voir la fiche")},
    NamedText{kCorrectionTitle, "CorrectionTitle", Translatable("Corriger une classe")},
    NamedText{kKeyGroup, "KeyGroup", Translatable("Corrigé")},
    NamedText{kKeyList, "KeyList", Translatable("Une &liste d'événements")},
    NamedText{kKeyExercise, "KeyExercise", Translatable("Un e&xercice")},
    NamedText{kChooseFile, "ChooseFile", Translatable("C&hoisir un fichier…")},
    NamedText{kNoFileChosen, "NoFileChosen", Translatable("Aucun fichier choisi")},
    NamedText{kCopiesGroup, "CopiesGroup", Translatable("Listes des élèves")},
    NamedText{kChooseCopies, "ChooseCopies", Translatable("Choisir les co&pies…")},
    NamedText{kDropCopies, "DropCopies",
              Translatable("Plusieurs fichiers à la fois, ou déposés sur cette fenêtre.")},
    // Followed by the names of the files, after the number of them in place of %n.
    NamedText{kCopiesChosen, "CopiesChosen", Translatable("Copies choisies (%n)\u00a0: ")},
    NamedText{kCorrect, "Correct", Translatable("&Corriger")},
    NamedText{kNothingSent, "NothingSent",
              Translatable("Les fichiers restent sur cet ordinateur\u00a0: rien n'est envoyé.")},
    NamedText{
        kKeyMissing, "KeyMissing",
        Translatable(
            "Choisissez le corrigé\u00a0: sa liste d'événements, ou le niveau et le numéro de "
            "l'exercice.")},
    NamedText{kReportTitle, "ReportTitle", Translatable("Rapport de la classe")},
    NamedText{kPrint, "Print", Translatable("&Imprimer")},
    NamedText{kDownload, "Download", Translatable("&Télécharger")},
    NamedText{kDownloadMarks, "DownloadMarks", Translatable("Télécharger les &notes (CSV)")},
    // The page in a learning platform, when the platform refuses to keep the work.
    NamedText{
        kPlatformFull, "PlatformFull",
        Translatable(
            "La plateforme refuse de garder ce travail\u00a0: à la prochaine séance, il faudra "
            "recommencer. Pour le garder, sauvez la liste (Fichier, Sauver sous ...).")},
};

// Compares each row's id with its position: kWindowTitle must sit at 0, kPictureHint at 1,
// kLevelTitle at 2. If the last two were swapped, the loop would meet id 2 at position 1 and give
// false. It is constexpr so that the static_assert below can run it during the build.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    // TextId is a scoped enum, which does not convert to a number by itself, hence the cast before
    // comparing.
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  }
  return true;
}
// Stops the build on a misplaced row. Without it the program would still compile, and Text would
// show one caption in the place of another.
static_assert(InIdOrder(), "the table is indexed by TextId");

// « <i>Principe de superposition</i> : les couches... »
std::string PrincipleHtml(const Principle& principle) {
  // Name and statement are translated first and escaped after, so Tr receives the wording as the
  // principle holds it and a special character in the result shows as text. The template itself is
  // not escaped, since its italic tags must remain markup; a translation of it has to keep both
  // tags and both placeholders.
  return Filled(Tr("<i>%1</i>\u00a0: %2"),
                {HtmlEscaped(Tr(principle.name)), HtmlEscaped(Tr(principle.statement))});
}

}  // namespace

// The translation is looked up at each call, so a change of language takes effect at the next
// call; a caption already on screen has to be fetched again. The id must have a row in the table,
// because the index is not checked.
const char* Text(TextId id) {
  return Tr(kTexts[static_cast<std::size_t>(id)].text);
}

// The view covers the constant table itself, so it stays valid for the whole run. The texts in it
// are the French wordings; a caller who wants the language of the run goes through Text.
std::span<const NamedText> Texts() {
  return kTexts;
}

// The share is formatted on its own and put in place of %1, so a translation can move it within
// the line. Nothing is escaped here, unlike in the HTML builders below.
std::string ResemblanceLine(const Comparison& comparison) {
  return Filled(Tr("Ressemblance\u00a0: %1"), {FormatShare(comparison)});
}

// Counts from 0 in `index` but from 1 on screen: index 2 in a history of 7 entries gives step 3 of
// 7. `index` must be below the size of `history`, so an empty history has no valid call.
std::string StepCaptionHtml(const std::vector<std::string>& history, std::size_t index) {
  // The order of the calls matters: LabelShown reads the entry in code page 1252, its result
  // becomes UTF-8, and only then is it escaped and set among UTF-8 text.
  std::string html = "<b>" +
                     Filled(Tr("Étape %1 sur %2\u00a0: %3"),
                            {std::to_string(index + 1), std::to_string(history.size()),
                             HtmlEscaped(Cp1252ToUtf8(LabelShown(history[index])))}) +
                     "</b><br>";
  // The lookup takes the raw history entry, not the converted label. A null result means that no
  // principle goes with this entry, and the caption then ends with the sentence below instead.
  if (const Principle* principle = PrincipleOf(history[index])) {
    return html + PrincipleHtml(*principle);
  }
  // Such a line still counts in the step numbers, so the caption explains why the picture does not
  // move.
  return html + Tr("Cette ligne ne nomme aucun événement\u00a0: elle ne change pas la coupe.");
}

// The numbers in front of the events come from the ordered list, not from the code, so each entry
// needs exactly one list item. An empty answer gives the heading and an empty list.
std::string SolutionHtml(const Exercise& exercise) {
  std::string html = "<p>" +
                     Filled(Tr("%1\u00a0: les événements du plus ancien au plus récent."),
                            {HtmlEscaped(ExerciseTitle(exercise))}) +
                     "</p><ol>";
  // Counts by index because the entry at 0 gets an extra remark.
  for (std::size_t i = 0; i < exercise.answer.size(); ++i) {
    const std::string& entry = exercise.answer[i];
    html += "<li><b>" + HtmlEscaped(Cp1252ToUtf8(LabelShown(entry))) + "</b>";
    // The first entry stands for the base layer the section starts from.
    if (i == 0) html += Tr(" (les couches de base)");
    // An entry without a principle keeps its label alone; StepCaptionHtml, by contrast, adds a
    // sentence in that case.
    if (const Principle* principle = PrincipleOf(entry)) html += "<br>" + PrincipleHtml(*principle);
    html += "</li>";
  }
  return html + "</ol>";
}

// Joins the sentences in the order of the chronology; with none, the result is an empty string.
std::string SentencesHtml(const Chronology& chronology) {
  std::string html;
  for (const Sentence& sentence : chronology.sentences) {
    // The break goes in front of a sentence once something has been written, so three sentences
    // get two breaks and none trails at the end.
    if (!html.empty()) html += "<br>";
    // Escaped before the link is put around it, so that only the link's own tags act as markup.
    const std::string text = HtmlEscaped(sentence.text);
    // The address is the bare step number, not a real URL, so whoever handles the click must read
    // it as a number. It counts from 1 while StepCaptionHtml takes an index from 0: a link to 3 is
    // index 2 there.
    html += sentence.step ? "<a href=\"" + std::to_string(*sentence.step) + "\">" + text + "</a>"
                          : text;
  }
  return html;
}

// Gives plain text with a line feed, not HTML. It only words the message and switches no mode.
std::string NewExerciseMessage(const Exercise& exercise, bool dialogue) {
  std::string message = ExerciseIntroduction(exercise);
  // The extra line needs both conditions: a level with options, and Dialogue still off. `dialogue`
  // must therefore be the state before the caller switches it on; passed afterwards, the notice
  // would never appear.
  if (WithOptions(exercise.level) && !dialogue) {
    message += "\n";
    message +=
        Tr("Cet exercice demande les options des événements\u00a0: le mode Dialogue est activé "
           "(menu Options).");
  }
  return message;
}

}  // namespace terravel
