// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/help_exercise.h"

#include "files/event_list.h"
#include "grading/chronology.h"
#include "grading/html.h"
#include "grading/principles.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// Assembles the HTML help section on exercises in three parts: the fixed text of kMenu, one table
// row per kind of event, and the marking scale. kMenu ends just after the table's header row, with
// the table still open, so ExerciseHelpHtml must append the rows and close it. Texts wrapped in
// Translatable here go through Tr only when the function runs. kMenu is markup and goes in
// unescaped, so a translation has to keep its tags balanced and that table open.
constexpr const char* kMenu = Translatable(R"(
<h2><a name="exercice"></a>S'entraîner : le menu Exercice et l'historique pas à pas</h2>

<h3>Menu Exercice</h3>
<ul>
<li><b>Nouvel exercice...</b> : choisissez le niveau (facile, moyen, difficile ou expert,
qui ajoute la faille inverse, le basculement, le filon et l'auréole), puis OK. Terravel tire au hasard une
histoire géologique, repart de la coupe de départ (comme
<b>Retour début</b>) et fait de l'image de cette histoire le <b>modèle</b> : gardez le bouton
gauche enfoncé sur la coupe pour le voir. Un message donne le <b>numéro de l'exercice</b> :
notez-le avec le niveau : ils permettent au professeur de retrouver le même exercice (avec
<code>terravel-lot exercice --graine</code>, ce numéro et <code>--niveau</code>).</li>
<li><b>Comparer au modèle</b> : une fenêtre donne la <b>ressemblance</b> de votre coupe avec le
modèle, calculée sur les roches (l'eau commune aux deux ne compte pas), et montre les écarts :
votre coupe en gris clair, ce qui diffère du modèle en rouge. À 100 %, elle annonce
« Identique au modèle ! ». Pour un exercice tiré avec Nouvel exercice, elle donne aussi votre
<b>note sur 20</b>, celle que le professeur obtient avec <code>terravel-lot corriger</code>
(le barème est plus bas), et une phrase par erreur, les étapes numérotées comme dans
l'historique : un clic sur une phrase montre l'étape dont elle parle. Elle reste ouverte
pendant que vous travaillez et se met à jour à chaque événement ; Échap ou Fermer la ferme.
Sans modèle, elle rappelle qu'il faut d'abord importer un modèle ou tirer un exercice.</li>
<li><b>Voir la solution</b> (seulement pour un exercice tiré dans la fenêtre) : après
confirmation, donne les événements de l'exercice du plus ancien au plus récent, chacun avec le
principe qui permet de le dater. L'exercice est alors terminé : la solution ne se redemande
pas, mais la comparaison reste possible.</li>
</ul>

<h3>Revoir l'historique pas à pas</h3>
<p>Double-cliquez sur une ligne de l'historique, ou choisissez-la avec les flèches du clavier
et appuyez sur Entrée : la coupe montre l'état où elle était juste après cet événement, avec en
haut « Étape 3 sur 7 : Compression » (par exemple) et le principe qui date cet événement. Rien
n'est changé pour autant : ni l'historique, ni Annuler. Échap, un clic sur la coupe (ou la
barre d'espace quand elle a le focus) ou n'importe quel bouton d'événement ramène la coupe
actuelle (le bouton fait alors son événement,
comme d'habitude).</p>

<h3>Le principe qui date chaque événement</h3>
<table border="1" cellspacing="0">
<tr><th>Événement</th><th>Principe</th></tr>
)");

}  // namespace

// Appends to one string in reading order, and returns a fragment without html or body tags, to be
// placed inside a larger page.
std::string ExerciseHelpHtml() {
  // The order here is the order of the table's rows. The table is not derived from EventKind, so a
  // kind without an entry gets no row.
  const struct {
    const char* name;
    EventKind kind;
  } events[] = {{Translatable("Sédimentation"), EventKind::kSedimentation},
                {Translatable("Compression"), EventKind::kCompression},
                {Translatable("Distension"), EventKind::kDistension},
                {Translatable("Erosion"), EventKind::kErosion},
                {Translatable("Pluton granitique"), EventKind::kGranite},
                {Translatable("Faille inverse"), EventKind::kFailleInverse},
                {Translatable("Basculement"), EventKind::kBasculement},
                {Translatable("Filon"), EventKind::kFilon},
                {Translatable("Pluton granitique avec auréole"), EventKind::kGraniteAureole}};
  std::string html = Tr(kMenu);
  for (const auto& event : events) {
    // Looked up by kind rather than written in the list, so the table follows any change to the
    // principles.
    const Principle& principle = PrincipleOf(event.kind);
    // The event name is inserted as it stands, while the principle's two texts are escaped. The
    // full stop after the principle's name is added here, so that name must come without one.
    html += "<tr><td><b>" + std::string(Tr(event.name)) + "</b></td><td><i>" +
            HtmlEscaped(Tr(principle.name)) + ".</i> " + HtmlEscaped(Tr(principle.statement)) +
            "</td></tr>\n";
  }
  // Closes the table that kMenu left open; without it the heading below would fall inside the
  // table.
  html += "</table>\n";
  // kMenu tells the reader that the scale is further down, so this part has to stay after it. The
  // text is escaped as plain text: tags in kMarkScale would show up literally.
  return html + "\n<h3>" + Tr("La note sur 20") + "</h3>\n<p>" + HtmlEscaped(Tr(kMarkScale)) +
         "</p>\n";
}

}  // namespace terravel
