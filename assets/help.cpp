// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/help.h"

#include <array>
#include <string_view>

#include "assets/help_exercise.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// One piece per section, so that no literal grows too long and each is one text to translate.
constexpr std::array<const char*, 11> kPieces = {
    Translatable(R"(<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Terravel : aide</title>
<style>
body { font-family: sans-serif; }
h1 { color: #6b3a1e; }
h2 { color: #6b3a1e; margin-top: 18px; }
h3 { color: #3f5a2a; }
td, th { padding: 4px; vertical-align: top; }
th { background-color: #eadcc0; text-align: left; }
</style>
</head>
<body>
<h1>Terravel : aide</h1>

<p><b>Terravel</b> permet de construire une <b>coupe géologique</b>, pas à pas, en appliquant
l'un après l'autre des événements géologiques : sédimentation, compression, distension,
érosion et mise en place d'un pluton de granite. On comprend ainsi comment une coupe réelle
s'est formée, et l'on peut s'entraîner à reproduire une coupe modèle.</p>

<ul>
<li><a href="#fenetre">La fenêtre</a></li>
<li><a href="#boutons">Les boutons</a></li>
<li><a href="#historique">L'historique</a></li>
<li><a href="#menus">Les menus</a></li>
<li><a href="#modele">Voir le modèle</a></li>
<li><a href="#exercice">S'entraîner : le menu Exercice et l'historique pas à pas</a></li>
<li><a href="#evenements">Les événements géologiques</a></li>
<li><a href="#datation">Dater les événements</a></li>
<li><a href="#filon">Le filon et l'auréole de métamorphisme</a></li>
<li><a href="#essais">Quelques essais</a></li>
</ul>
)"),
    Translatable(R"(
<h2><a name="fenetre"></a>La fenêtre</h2>

<p>À gauche, la <b>coupe</b> : une tranche verticale du sous-sol vue de côté. Le <b>bleu</b>
est l'eau de la mer au-dessus des roches ou, là où la région a émergé, l'air au-dessus des
terres ; tout le reste est de la roche. Au départ, la coupe ne contient que les
couches de base, au fond. À droite se trouvent les boutons des événements et, en dessous,
l'historique.</p>

<p>Les roches sont dessinées avec les figurés habituels des coupes géologiques :</p>
<table border="1" cellspacing="0">
<tr><th>Figuré</th><th>Roche</th></tr>
<tr><td>petits points</td><td>grès (un sable devenu roche)</td></tr>
<tr><td>briques</td><td>calcaire</td></tr>
<tr><td>petits tirets</td><td>argile (argilite) ou marne</td></tr>
<tr><td>petites croix</td><td>granite</td></tr>
<tr><td>trait noir</td><td>surface d'érosion ou de dépôt, faille</td></tr>
</table>
)"),
    Translatable(R"(
<h2><a name="boutons"></a>Les boutons</h2>

<p>Chaque bouton applique un événement à la coupe et l'inscrit dans l'historique. Un
événement impossible est refusé sans message : la coupe ne change pas et rien n'est
inscrit.</p>

<table border="1" cellspacing="0">
<tr><th>Bouton</th><th>Ce qu'il fait</th></tr>
<tr><td><b>Sédimentation</b></td>
<td>Dépose une nouvelle couche de sédiments dans l'eau, au-dessus des roches. Si la surface
des roches est plane, la couche se pose à plat sur la précédente. Si la surface a un relief,
les sédiments comblent d'abord les creux, puis recouvrent tout jusqu'à un peu au-dessus du
point le plus haut : la nouvelle surface, marquée d'un trait noir, est de nouveau plane.
Le bouton est sans effet quand il ne reste plus assez d'eau au-dessus des roches.</td></tr>
<tr><td><b>Compression</b></td>
<td>Plisse toute la coupe : les couches se courbent en une suite de plis, creux (synclinaux)
et bosses (anticlinaux). Toujours possible. En mode Dialogue, on choisit d'abord l'amplitude
des plis : faible, moyenne ou forte.</td></tr>
<tr><td><b>Distension</b></td>
<td>Étire la coupe et la casse le long de deux failles normales, tracées en noir : le bloc
du milieu s'effondre entre les deux failles. Toujours possible. En mode Dialogue, on choisit
d'abord l'amplitude, c'est-à-dire de combien le bloc descend : faible, moyenne ou forte.</td></tr>
<tr><td><b>Erosion</b></td>
<td>Rabote la coupe : tout ce qui dépasse un certain niveau disparaît, et un trait noir
marque la nouvelle surface, plane. Si la surface avait un relief, elle est arasée jusqu'au
niveau de son point le plus bas ; si elle était déjà plane, une tranche de roches est
enlevée. Le bouton est sans effet quand il ne reste plus assez de roches sous ce niveau.</td></tr>
<tr><td><b>Pluton granitique</b></td>
<td>Fait monter un massif de granite par le bas de la coupe. Il s'arrête toujours un peu
sous le point le plus bas de la surface : le granite se forme en profondeur et n'atteint
jamais la surface de lui-même (pour le voir affleurer, faites ensuite une érosion). Il monte
contre le bord droit de la coupe ; en mode Dialogue, on peut choisir de le placer vers le
centre. Le bouton est sans effet quand la surface est trop basse pour lui laisser de la
place.</td></tr>
<tr><td><b>Annuler</b></td>
<td>Défait le dernier événement et retire sa ligne de l'historique. On ne peut annuler qu'un
seul événement : après une annulation, le bouton reste grisé jusqu'à l'événement
suivant.</td></tr>
<tr><td><b>Retour début</b></td>
<td>Revient à la coupe de départ, avec les seules couches de base, et remet l'historique à
sa première ligne.</td></tr>
</table>
)"),
    Translatable(R"(
<h2><a name="historique"></a>L'historique</h2>

<p>La liste sous les boutons donne les événements appliqués, du plus ancien (en haut) au plus
récent (en bas). Sa première ligne, « Sédimentation », représente les couches de base. Les
options choisies en mode Dialogue s'y lisent aussi : « Compression faible », « Compression
forte », « Distension faible », « Distension forte », « Granite centré », et de même « Faille
inverse faible », « Faille inverse forte », « Basculement faible », « Basculement fort ».</p>

<p>L'historique est la recette de la coupe : enregistré avec <b>Fichier, Sauver sous ...</b>,
il permet de refaire plus tard exactement la même coupe avec <b>Fichier, Charger</b>.</p>
)"),
    Translatable(R"(
<h2><a name="menus"></a>Les menus</h2>

<h3>Menu Fichier</h3>
<ul>
<li><b>Charger</b> : ouvre une liste d'événements (fichier .lst). La coupe repart du début et
tous les événements de la liste sont refaits dans l'ordre, sans bruit ni question. La première
ligne correspond toujours aux couches de base. Un double clic sur une liste dans le
gestionnaire de fichiers ouvre Terravel sur cette liste, de la même façon.</li>
<li><b>Sauver sous ...</b> : enregistre l'historique dans une liste d'événements (fichier
.lst), pour reprendre la coupe plus tard ou la donner à quelqu'un.</li>
<li><b>Exporter image</b> : enregistre l'image de la coupe dans un fichier BMP, pour
l'imprimer, la coller dans un compte rendu ou en faire un modèle.</li>
<li><b>Importer modèle</b> : charge une image BMP comme modèle à reproduire, par exemple une
coupe exportée par le professeur. Le modèle reste caché ; voyez plus bas « Voir le
modèle ».</li>
<li><b>Quitter</b> (Alt+F4) : ferme le programme. Rien n'est enregistré : pensez à
enregistrer votre liste avant.</li>
</ul>

<h3>Menu Événements</h3>
<p>Tous les événements : les cinq des boutons, qui font la même chose que leur bouton, et deux
qui n'ont pas de bouton :</p>
<ul>
<li><b>Faille inverse</b> : une compression casse la coupe le long d'un plan incliné ; le
bloc situé au-dessus du plan remonte et reste en relief. Refusée quand la roche monterait trop
haut.</li>
<li><b>Basculement</b> : toute la coupe penche d'un petit angle, le côté droit s'enfonçant.
Refusé quand la roche monterait trop haut.</li>
</ul>

<h3>Menu Options</h3>
<ul>
<li><b>Standard</b> (au départ) : aucune question n'est posée. La compression et la distension
ont une amplitude moyenne ; le pluton monte contre le bord droit de la coupe.</li>
<li><b>Dialogue</b> : avant chaque Compression, Distension, Faille inverse et Basculement, une petite fenêtre demande
l'amplitude (faible, moyenne ou forte) ; avant chaque Pluton granitique, elle demande la
position (« Position centrée » ou « Position décalée », contre le bord droit). Fermez-la avec
OK. Le dernier choix est proposé la fois suivante.</li>
<li><b>Langue / Language</b> : montre Terravel en français ou en anglais pour le reste de la
séance. Au départ, Terravel parle la langue du système quand c'est l'anglais, le français
sinon.</li>
</ul>

<h3>Menu ?</h3>
<ul>
<li><b>Aide</b> : ouvre cette aide.</li>
<li><b>A propos...</b> : le nom et la version du programme.</li>
</ul>
)"),
    Translatable(R"(
<h2><a name="modele"></a>Voir le modèle</h2>

<p>Après <b>Importer modèle</b>, gardez le <b>bouton gauche de la souris enfoncé sur la
coupe</b> : le modèle s'affiche à sa place. Relâchez le bouton : votre coupe revient. Comparez
les deux, puis essayez de reproduire le modèle avec les boutons ; l'historique garde la trace
de vos essais, et Annuler défait le dernier. Sans modèle importé, rien ne s'affiche à la place
de la coupe.</p>
)"),
    Translatable(R"(
<h2><a name="evenements"></a>Les événements géologiques</h2>

<h3>La sédimentation</h3>
<p>Les rivières apportent à la mer et aux lacs des graviers, des sables et des argiles arrachés
aux reliefs ; des êtres vivants y fabriquent des coquilles et des squelettes en calcaire. Ces
particules se déposent au fond de l'eau en couches horizontales, les <b>strates</b>. Avec le
temps, elles se tassent et durcissent : le sable devient du grès, la boue devient une argile
compacte, l'argilite, ou une marne quand elle contient du calcaire, et les débris calcaires
deviennent du calcaire. Ce sont des roches sédimentaires.</p>
<p>Les couches se déposent à plat : si on les trouve plissées ou inclinées, c'est qu'elles ont
été déformées après leur dépôt. Et chaque couche se dépose sur la précédente : c'est le
<b>principe de superposition</b>, une couche est plus récente que celle qu'elle recouvre.</p>

<h3>La compression et les plis</h3>
<p>Quand deux plaques se rapprochent, les roches sont poussées et raccourcies. Celles qui se
déforment sans casser se <b>plissent</b>. Un pli en forme de voûte est un <b>anticlinal</b> :
les couches les plus anciennes sont en son cœur. Un pli en forme de creux est un
<b>synclinal</b> : les couches les plus récentes sont en son cœur. Les montagnes du Jura sont
faites de tels plis. Les plis sont plus récents que les couches qu'ils déforment.</p>

<h3>La distension et les failles normales</h3>
<p>Quand la croûte terrestre est étirée, les roches, rigides près de la surface, cassent au
lieu de s'allonger : ces cassures sont des <b>failles</b>. Dans une <b>faille normale</b>, le plan de la cassure est incliné et
le bloc situé au-dessus de ce plan glisse vers le bas. Deux failles normales qui se font face
découpent un <b>fossé d'effondrement</b>, comme la plaine d'Alsace ou la Limagne. Le décalage
des couches de part et d'autre d'une faille est son <b>rejet</b>. Une faille est plus récente
que les couches qu'elle coupe.</p>
)"),
    Translatable(R"(
<h3>La faille inverse</h3>
<p>Quand la croûte terrestre est comprimée, les roches peuvent casser au lieu de se plisser.
Dans une <b>faille inverse</b>, le plan de la cassure est incliné et le bloc situé au-dessus
de ce plan remonte, chevauchant l'autre : la région se raccourcit et s'épaissit, un relief se
forme. Comme toute faille, la faille inverse est plus récente que les couches qu'elle coupe et
décale (principe de recoupement) ; une couche déposée par-dessus sans être décalée est plus
récente qu'elle.</p>

<h3>Le basculement et la discordance angulaire</h3>
<p>Des mouvements de la croûte peuvent incliner toute une région : les couches, déposées à
plat, se retrouvent <b>basculées</b>. Le basculement est plus récent que les couches qu'il
incline. Si l'érosion rabote ensuite ces couches inclinées et que la mer revient, les
nouvelles couches se déposent à plat sur leurs tranches : c'est une <b>discordance
angulaire</b>, qui marque une longue lacune entre les couches basculées et celles qui les
recouvrent.</p>

<h3>L'érosion et la discordance</h3>
<p>Dès que des roches sont hors de l'eau, la pluie, les rivières, le gel, le vent et les
glaciers les usent et emportent leurs débris, qui iront former ailleurs de nouveaux sédiments.
L'érosion peut raboter des montagnes entières, en coupant les couches, les plis et les failles.
Quand la mer revient, de nouvelles couches se déposent sur cette <b>surface d'érosion</b> :
elles reposent en <b>discordance</b> sur les anciennes. Une discordance marque une lacune :
une période dont les dépôts manquent. Les couches au-dessus d'une discordance sont plus
récentes que tout ce que la surface d'érosion a coupé.</p>
<p>Dans Terravel, l'eau reste dessinée en bleu pendant l'érosion : imaginez que la région a
émergé, que ses roches ont été usées à l'air libre, puis que la mer est revenue la recouvrir
avant que de nouvelles couches s'y déposent.</p>

<h3>Le pluton granitique</h3>
<p>En profondeur, là où la croûte est épaisse et chaude, des roches fondent en partie et
forment un <b>magma</b>. Moins dense que les roches qui l'entourent, ce magma monte lentement
et s'arrête avant d'atteindre la surface. Il refroidit alors très lentement et cristallise :
il devient du <b>granite</b>, une roche faite de cristaux visibles à l'œil nu (quartz,
feldspaths, micas). Ce massif de granite s'appelle un <b>pluton</b>. Sa chaleur transforme les
roches qui l'entourent (métamorphisme de contact). On ne voit un granite en surface que bien
plus tard, quand l'érosion a enlevé les roches qui le recouvraient.</p>
)"),
    Translatable(R"(
<h2><a name="datation"></a>Dater les événements les uns par rapport aux autres</h2>

<p>Une coupe se lit comme une histoire. Pour retrouver l'ordre des événements (la
<b>datation relative</b>), on utilise surtout deux principes :</p>
<ul>
<li><b>Principe de superposition</b> : une couche est plus récente que celle qu'elle recouvre,
tant que les couches n'ont pas été retournées.</li>
<li><b>Principe de recoupement</b> : un événement qui recoupe une couche ou une structure est
plus récent qu'elle. Une faille est plus récente que les couches qu'elle décale ; un pluton
est plus récent que les couches et les failles qu'il traverse ; une surface d'érosion est plus
récente que les plis qu'elle coupe. À l'inverse, une couche qui recouvre une faille sans être
décalée est plus récente que la faille. Il en va de même pour une faille inverse.</li>
<li><b>Discordance angulaire</b> : des couches horizontales posées sur des couches inclinées et
rabotées sont plus récentes que le basculement et que l'érosion qui les précèdent.</li>
</ul>
<p>Exercice : construisez une coupe, exportez son image, puis demandez à un camarade de
retrouver l'ordre des événements. Vérifiez avec l'historique.</p>
)"),
    Translatable(R"(
<h2><a name="filon"></a>Le filon et l'auréole de métamorphisme</h2>

<p>Deux événements de plus, dans le menu <b>Événements</b> et dans les options du pluton :</p>
<ul>
<li><b>Filon</b> (menu Événements) : du magma monte par une fissure presque verticale et y
refroidit vite : il devient une <b>dolérite</b>, une roche sombre à petits cristaux. Le filon
traverse, du bas de la coupe jusqu'à la surface des roches, toutes les couches, les failles et
le granite qu'il rencontre ; il n'entre jamais dans l'eau. Il est à droite de la coupe ; en
mode Dialogue, on choisit sa place (à gauche, centré ou à droite) et, en cochant
« Filon large » (Alt+L), sa largeur. Il est sans effet quand aucune roche n'est sur son
trajet. Dans l'historique : « Filon », « Filon centré », « Filon à gauche »,
« Filon large », « Filon large centré », « Filon large à gauche ».</li>
<li><b>Auréole de métamorphisme</b> (option du pluton) : en mode Dialogue, cochez
« Avec auréole » (Alt+A) sous la position du pluton. La chaleur du granite cuit la roche sur quelques pixels
autour de lui : elle devient une <b>cornéenne</b>, dure et sombre. Dans l'historique :
« Granite avec auréole », « Granite centré avec auréole ».</li>
</ul>
<p>Pour les dater :</p>
<ul>
<li><b>Principe de recoupement</b> : le filon est plus récent que toutes les couches et les
failles qu'il recoupe. Une couche déposée sur le filon sans être traversée est plus récente que
lui.</li>
<li><b>Auréole de métamorphisme</b> : l'auréole est plus récente que la roche qu'elle a cuite :
la roche existait déjà quand le granite s'est mis en place à son contact.</li>
</ul>
)"),
    Translatable(R"(
<h2><a name="essais"></a>Quelques essais</h2>
<ul>
<li>Sédimentation trois fois, puis Compression, Érosion et Sédimentation : des couches plissées
rabotées puis recouvertes de couches horizontales, une discordance.</li>
<li>Sédimentation deux fois, puis Distension : un fossé d'effondrement entre deux failles
normales. Une Sédimentation le comble.</li>
<li>Sédimentation, Pluton granitique, puis Érosion : la surface d'érosion recoupe le granite, qui
affleure.</li>
<li>Sédimentation trois fois, puis Basculement (menu Événements), Érosion et Sédimentation :
une discordance angulaire.</li>
<li>Sédimentation deux fois, puis Faille inverse : le bloc de gauche chevauche celui de
droite.</li>
</ul>
</body>
</html>
)"),
};

}  // namespace

// Assembles one HTML page from the eleven pieces, with the practice section from ExerciseHelpHtml
// set in the middle. Nothing is kept between calls: each one builds the page again in the language
// set at that moment, which is what lets MakeDataFiles obtain a French and an English help one
// after the other. The result is UTF-8, as the charset line in the first piece declares, so the
// translations must be UTF-8 too.
std::string MakeHelpHtml() {
  // Starts empty because the pieces carry the whole frame: the first one opens the document, its
  // head and its body, and the last one closes the body and the document. A section added to the
  // help therefore goes between those two; placed after the last piece, it would land behind the
  // closing tags.
  std::string html;
  // The order of the table is the order of the page, and the contents list in the first piece is
  // written by hand, so moving or adding a section means changing that list as well. Two
  // neighbours cannot be parted: the piece about the reverse fault begins with a third-level
  // heading and continues the events section that the piece before it opens. Anything set between
  // them would cut that section in two.
  for (const char* french : kPieces) {
    // Each piece goes to Tr whole, so changing a single word of the French changes the text that
    // Tr is given for the entire section, and its translation has to follow. The view spares a
    // copy of a long text and gives the search below its find function. A translation must keep
    // the anchor names as they are: the links of the contents list point to them, and the search
    // for the model section is made in this translated text, not in the French. If the name modele
    // were translated, the practice section would drop out of the page without any error.
    const std::string_view piece = Tr(french);
    // Appended before the test below, so that the practice section follows the model section
    // instead of preceding it. Only the sixth piece passes that test. The first piece also
    // mentions modele, but as the target of a link, with href and a hash sign, which does not
    // match the name attribute searched for. The page then runs: model, practice, events, the same
    // order as the contents list. None of the pieces defines the anchor exercice that this list
    // links to, so the inserted section has to bring it.
    html += piece;
    // The practice comes right after the model it is about.
    if (piece.find("name=\"modele\"") != std::string_view::npos) html += ExerciseHelpHtml();
  }
  // By now the last piece has closed the document, so a caller can write or show the text as it
  // is. The string owns its characters and holds nothing of the translated pieces, so a later
  // change of language does not alter it; HelpIn relies on this when it puts the run's language
  // back before returning the help it made.
  return html;
}

}  // namespace terravel
