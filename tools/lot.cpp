// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/lot.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "files/event_list.h"
#include "files/own_files.h"
#include "files/picture_files.h"
#include "grading/class_report.h"
#include "grading/comparison.h"
#include "grading/exercise.h"
#include "grading/feedback.h"
#include "grading/grade.h"
#include "grading/practice.h"
#include "grading/worksheet.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "platform/translation.h"
#include "platform/version.h"
#include "section/section.h"
#include "tools/batch_outside.h"
#include "tools/render.h"

namespace terravel {

// Runs Terravel's work without a window, from the words of a command line. Lot picks a row of
// kCommands by the first word, Parse sorts the remaining words into a Words, and the row's
// function runs with it and a Context holding the streams. A command first checks its file counts,
// output names and options, then does its work, and hands its encoded results to a single
// WriteFilesReplacing call. Mistakes of the user travel as UsageError and other failures as
// ordinary exceptions or a returned code; Lot turns them into a message and an exit code.
const char kInstalledDataFolder[] = TERRAVEL_INSTALLED_DATA;

namespace {

namespace fs = std::filesystem;

// Shared by `rendre` and `exercice`. It stays in French here, because ExpectFiles passes it
// through Tr when the message is built.
constexpr const char* kListAndImage = Translatable("une liste et une image");

// The help texts are held in French and go through Tr only when Lot prints them. The exit codes
// they promise come from the `failure` column of kCommands and from the returns of each command,
// so the text and the code have to change together.
constexpr const char* kHelp = Translatable(
    R"(Usage : terravel-lot COMMANDE [OPTIONS] FICHIERS...

Terravel sans fenêtre : rendre une liste d'événements en image, comparer deux
images, préparer un exercice et sa fiche, corriger les listes d'une classe.

Commandes :
  rendre LISTE.lst IMAGE.bmp [--dossier DOSSIER]
      rejoue la liste sur la coupe de départ et écrit son image
  comparer A.bmp B.bmp [--ecarts ECARTS.bmp]
      dit combien deux images se ressemblent et où elles diffèrent
  exercice --graine N [--evenements K] [--niveau facile|moyen|difficile|expert]
           [--dossier DOSSIER] LISTE.lst IMAGE.bmp
      tire une histoire géologique et écrit sa liste (le corrigé) et son image
      (le modèle à distribuer)
  fiche --graine N [--niveau facile|moyen|difficile|expert] [--dossier DOSSIER]
        FICHE.html
      écrit la fiche à imprimer de cet exercice, avec son corrigé
  corriger CORRIGE.lst COPIE.lst... --rapport RAPPORT.html [--csv NOTES.csv]
           [--dossier DOSSIER]
      (ou --graine N [--niveau NIVEAU] à la place de CORRIGE.lst)
      note sur 20 la liste de chaque élève d'après la chronologie du corrigé et
      écrit le rapport de la classe (et le tableau des notes)

Les images écrites sont au format PNG quand leur nom finit par .png, au format
BMP sinon.

« terravel-lot COMMANDE --help » donne l'aide d'une commande,
« terravel-lot --version » sa version et sa licence.

Codes de sortie : 0 réussite ; 1 échec du travail (liste illisible, texture
absente, fichier impossible à écrire ; pour comparer : images différentes ;
pour corriger : une copie illisible) ; 2 erreur d'utilisation (dont un
fichier à écrire qui serait lu, ou l'un des fichiers du programme ; pour
comparer : aussi une image illisible) et rien n'est écrit.
)");

// The "-" described here for the list is handled by RendreCommand, which then reads Context::in;
// CheckOutputs refuses the same "-" as the name of the image.
constexpr const char* kRendreHelp = Translatable(
    R"(Usage : terravel-lot rendre LISTE.lst IMAGE.bmp [--dossier DOSSIER]

Fait ce que font « Charger » puis « Exporter image » dans Terravel : la coupe
repart de zéro avec les sept textures (Couche1.bmp, Couche2.bmp, Couche3.bmp,
Granit.bmp, Granit0.bmp, Filon.bmp, Corneenne.bmp) du DOSSIER, la liste d'événements est chargée et
rejouée à partir de sa deuxième ligne, et l'image est écrite au format BMP
(PNG si son nom finit par .png). Chaque ligne qui n'est pas un événement connu
est signalée sur la sortie d'erreur, avec son numéro ; le rejeu la passe.

La liste peut être tapée dans n'importe quel éditeur : en UTF-8 ou en Windows
(code page 1252), comme Terravel l'écrit.

  LISTE.lst           la liste d'événements ; « - » la lit sur l'entrée standard
  IMAGE.bmp           l'image à écrire (remplacée si elle existe)
  --dossier DOSSIER   où sont les textures (par défaut : le dossier courant
                      s'il les a, sinon celui de l'installation)

Codes de sortie : 0 image écrite ; 1 texture absente, liste illisible ou image
impossible à écrire (rien n'est écrit) ; 2 erreur d'utilisation.
)");

// Unlike the other commands, a plain failure here shares the code of a usage error, because the
// ordinary failure code already means that the pictures differ. The kExitUsage in this command's
// row of kCommands is what keeps that promise.
constexpr const char* kComparerHelp = Translatable(
    R"(Usage : terravel-lot comparer A.bmp B.bmp [--ecarts ECARTS.bmp]

Compare deux images posées l'une sur l'autre par leur coin supérieur gauche et
affiche :
  ressemblance : la part des pixels identiques parmi les pixels de roche
                 (ceux qui ne sont pas de l'eau dans l'une au moins des deux
                 images, et ceux qu'une seule des deux couvre) : l'eau que
                 les deux partagent ne compte pas ; 100,00 % seulement si les
                 images sont identiques, 0 % pour une image sans roche contre
                 une image avec de la roche ;
  pixels différents : leur nombre, sur le nombre de pixels de roche ;
  zone des écarts : le plus petit rectangle qui contient tous les pixels
                    différents (bornes comprises).

  --ecarts ECARTS.bmp   écrit aussi l'image des écarts (PNG si son nom finit
                        par .png) : A en gris clair, les pixels différents en
                        rouge vif, en blanc ce qu'aucune des deux images ne
                        couvre

Codes de sortie (comme cmp) : 0 images identiques ; 1 images différentes ;
2 erreur d'utilisation, image illisible ou image des écarts impossible à écrire.
)");

// The default counts and the bounds per level are written out in this text, while ExerciceCommand
// takes them from DefaultEventCount, kMinEventCount and MaxEventCount. A change to those has to be
// repeated here.
constexpr const char* kExerciceHelp = Translatable(
    R"(Usage : terravel-lot exercice --graine N [--evenements K]
           [--niveau facile|moyen|difficile|expert] [--dossier DOSSIER]
           LISTE.lst IMAGE.bmp

Tire au hasard une histoire géologique : la couche de base « Sédimentation »
puis K événements, chacun choisi parmi ceux qui changent la coupe à ce moment.
Écrit la liste (le corrigé, à garder) et l'image de la coupe (le modèle, à
distribuer ; PNG si son nom finit par .png, mais « Importer modèle » ne lit que
le BMP). La même graine donne le même exercice, sur toute machine, avec les
mêmes textures. Un tirage n'est gardé que s'il donne un exercice utile : la
roche couvre au moins un tiers de l'image ; chaque événement s'y voit encore
(sans lui, au moins 1 % des points de l'image finale changent) ; deux
événements différents ne peuvent être échangés sans changer l'image finale ;
le niveau facile contient autre chose que des sédimentations, les niveaux
moyen et difficile un pluton, le niveau expert une faille inverse, un
basculement, un filon ou une auréole.

  --graine N        nombre entier de 0 à 4294967295 (obligatoire)
  --evenements K    nombre d'événements tirés (par défaut selon le niveau :
                    facile 4, moyen 6, difficile et expert 9) : de 3 à 35
                    au niveau facile, à 24 au niveau moyen, à 20 au niveau
                    difficile, à 16 au niveau expert ;
                    hors de ces bornes, c'est une erreur d'utilisation et
                    rien n'est écrit
  --niveau NIVEAU   facile : sédimentation, érosion, compression, distension ;
                    moyen (par défaut) : s'y ajoute le pluton granitique ;
                    difficile : avec les options (faible, forte, centré) ;
                    expert : s'y ajoutent la faille inverse, le basculement,
                    le filon et le pluton avec auréole
  --dossier DOSSIER où sont les textures (par défaut : le dossier courant
                    s'il les a, sinon celui de l'installation)

Codes de sortie : 0 liste et image écrites ; 1 texture absente, aucun
tirage utile ou fichier impossible à écrire ; 2 erreur d'utilisation (dont un
nombre d'événements hors des bornes du niveau).
)");

// There is no --evenements in this text because kFicheOptions does not list it: Parse reports it
// as an unknown option for this command.
constexpr const char* kFicheHelp = Translatable(
    R"(Usage : terravel-lot fiche --graine N
           [--niveau facile|moyen|difficile|expert] [--dossier DOSSIER]
           FICHE.html

Écrit la fiche d'exercice à imprimer (A4) de l'exercice que « exercice » tire
avec la même graine et le même niveau : le modèle de la coupe avec la légende
des figurés, la consigne, un tableau numéroté d'une ligne vide par événement
et, sur une deuxième page, le corrigé avec le principe de datation de chaque
événement. Un seul fichier HTML, images comprises : il s'ouvre et s'imprime
dans tout navigateur, sans rien d'autre.

  --graine N        nombre entier de 0 à 4294967295 (obligatoire)
  --niveau NIVEAU   facile, moyen (par défaut), difficile ou expert, comme pour
                    exercice
  --dossier DOSSIER où sont les textures (par défaut : le dossier courant
                    s'il les a, sinon celui de l'installation)

Codes de sortie : 0 fiche écrite ; 1 texture absente ou fichier impossible à
écrire ; 2 erreur d'utilisation.
)");

// The two forms differ in what the first file is: with --graine every file is a copy, without it
// the first one is the key. CorrigerCommand decides this from the presence of --graine alone,
// wherever it stands among the words.
constexpr const char* kCorrigerHelp = Translatable(
    R"(Usage : terravel-lot corriger CORRIGE.lst COPIE.lst... --rapport RAPPORT.html
           [--csv NOTES.csv] [--dossier DOSSIER]
   ou : terravel-lot corriger --graine N [--niveau NIVEAU] COPIE.lst...
           --rapport RAPPORT.html [--csv NOTES.csv] [--dossier DOSSIER]

Rejoue le corrigé et la liste de chaque élève sur la coupe de départ, met les
étapes de l'élève en regard de celles du corrigé, et note chaque liste sur 20
d'après sa chronologie. Chaque événement du modèle placé dans le bon ordre
rapporte sa part des 20 points, les trois quarts s'il a la bonne déformation
mais pas la bonne intensité ou position ; chaque événement qui manque, en
trop, déplacé ou sans effet, et chaque paire d'événements inversés, retire une
part ; 20 pour la coupe du modèle avec autant d'événements, 0 pour la coupe
de départ.

Le rapport est un seul fichier HTML, images comprises, lisible sans connexion
et imprimable sur A4 : une première page pour la classe (les notes, la
moyenne, la médiane, les erreurs les plus fréquentes), puis une page par élève
(nommé par le nom de sa liste) : sa note, sa liste à côté du corrigé, une
phrase par erreur (« L'étape 4 (Compression) est en trop. »), sa coupe à côté
du modèle avec l'image des écarts et la ressemblance (comme « comparer »), les
deux coupes au premier écart, et les lignes non reconnues, qui sont aussi
signalées sur la sortie d'erreur. Les étapes sont numérotées comme dans la
fenêtre : la couche de base est l'étape 1.

  CORRIGE.lst        la liste du corrigé (écrite par exercice, par exemple)
  --graine N         au lieu du corrigé : l'exercice de ce numéro, tel que
                     « exercice » et la fenêtre le tirent
  --niveau NIVEAU    son niveau : facile, moyen (par défaut), difficile ou
                     expert
  COPIE.lst...       les listes des élèves
  --rapport FICHIER  le rapport HTML à écrire (obligatoire)
  --csv FICHIER      écrit aussi le tableau des notes, une ligne par élève,
                     pour un tableur français (point-virgule, virgule
                     décimale, UTF-8) ; le rapport et le tableau
                     s'écrivent tous deux, ou aucun
  --dossier DOSSIER  où sont les textures (par défaut : le dossier courant
                     s'il les a, sinon celui de l'installation)

Une copie illisible, ou trop longue pour être mise en regard du corrigé, a sa
ligne dans le rapport avec la raison et la note 0, et les autres sont
corrigées. Codes de sortie : 0 toutes les copies corrigées ; 1 une copie
illisible (le rapport est écrit), corrigé illisible, texture absente ou
fichier impossible à écrire ; 2 erreur d'utilisation.
)");

// A mistake in how the command was called, as opposed to a failure of its work. It is a type of
// its own so that Lot can answer it with kExitUsage and a pointer to the help, whatever the
// command's own failure code.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words of a command line once read: positional arguments in order, option values by name.
struct Words {
  // Words that are not options, including a lone "-" and everything after "--", in the order
  // typed; each command gives them their meaning by index.
  std::vector<std::string> positional;
  // Keys keep their dashes, as in "--dossier". The transparent std::less<> lets Option search with
  // a string_view without building a string.
  std::map<std::string, std::string, std::less<>> options;
  // Set by --help or -h anywhere before "--", unless that word was taken as the value of the
  // option before it.
  bool help = false;
  // The first mistake in the words; reported only when no help was asked for.
  std::optional<std::string> mistake;

  // An option that was not given yields nullopt, whereas one given with an empty value, such as
  // "--csv=", yields an empty string. Callers that test for presence therefore treat the empty
  // value as given.
  std::optional<std::string> Option(std::string_view name) const {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// What a command reads and writes besides its files.
struct Context {
  // The streams are held by reference, so a Context must not outlive the call to Lot that builds
  // it.
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Where the textures are installed, searched after the current folder.
  std::filesystem::path installed;
};

// `value_options` name, dashes and all, the options that take a value, given as the next word
// or after "=". "-" alone is a positional argument (standard input) and "--" ends the options.
Words Parse(std::span<const std::string> args, std::span<const std::string_view> value_options) {
  // Nothing is thrown for a bad word: the mistake is stored and reading goes on, so that a --help
  // further along is still found and can take precedence.
  Words words;
  auto mistake = [&words](std::string text) {
    // Only the first mistake is kept, since later ones may merely follow from it: the value of an
    // unknown option, for instance, is then read as a positional argument.
    if (!words.mistake) words.mistake = std::move(text);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested before any option, so that after "--" even a word such as "--help" is a file name. An
    // empty word lands here too, as it does not start with a dash.
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      words.positional.push_back(arg);
      continue;
    }
    // The separator itself is dropped; it appears neither among the files nor among the options.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      words.help = true;
      continue;
    }
    // Only a word with two dashes is split at "=". "--niveau=facile" gives the name "--niveau" and
    // the value "facile", and since find stops at the first "=", "--dossier=a=b" gives the value
    // "a=b".
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    // Without "=", `equals` is npos and substr returns the whole word.
    const std::string name = arg.substr(0, equals);
    bool known = false;
    for (std::string_view option : value_options) known = known || option == name;
    if (!known) {
      mistake(Filled(Tr("option inconnue\u00a0: %1"), {name}));
      // The next word is not skipped, as nothing tells whether an unknown option takes a value.
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken as it stands, even when it begins with a dash, and the increment
      // keeps the loop from reading it again. A value that looks like an option therefore needs no
      // special form.
      value = args[++i];
    } else {
      mistake(Filled(Tr("l'option %1 attend une valeur"), {name}));
      continue;
    }
    // emplace leaves an existing entry alone, so a repeated option keeps its first value and is
    // recorded as a mistake.
    if (!words.options.emplace(name, std::move(value)).second) {
      mistake(Filled(Tr("l'option %1 est donnée deux fois"), {name}));
    }
  }
  return words;
}

// `names`: French, as Translatable marks it.
void ExpectFiles(const Words& words, std::size_t count, const char* names) {
  // The count must match exactly, so the commands that call this can index `positional` afterwards
  // without another check.
  if (words.positional.size() != count) {
    throw UsageError(Filled(Tr("il faut %1, ni plus ni moins"), {Tr(names)}));
  }
}

// Whether two names designate one file, be it there already or about to be written.
bool SameFile(const fs::path& a, const fs::path& b) {
  // The error_code overloads keep a missing file from throwing: an output usually does not exist
  // yet.
  std::error_code ec;
  // Finds one existing file behind two names, such as a hard or symbolic link. It gives false when
  // either name does not exist, and the comparison of paths below then decides.
  if (fs::equivalent(a, b, ec)) return true;
  // weakly_canonical resolves the part of the path that exists and normalises the rest, so
  // "out/../a.bmp" and "a.bmp" compare equal before a.bmp is written, provided out is a folder and
  // not a link.
  const fs::path canonical_a = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path canonical_b = fs::weakly_canonical(b, ec);
  return !ec && canonical_a == canonical_b;
}

// Where a command takes its textures from, and where it looked.
struct TextureFolders {
  // The folder the Section is built on. When no searched folder has every texture it is still the
  // current one, and the failure is then reported by the reset.
  fs::path chosen;
  // In the order searched: the --dossier given, or the current folder and then the installed
  // data folder.
  std::vector<fs::path> searched;
};

// The textures are the first five data files.
constexpr std::size_t kTextureCount = 7;

// Chooses the folder without reporting anything: a missing texture comes to light later, when the
// section is reset, and `searched` then lets the message say where they were looked for.
TextureFolders FindTextures(const Words& words, const fs::path& installed) {
  if (const std::optional<std::string> folder = words.Option("--dossier")) {
    // A folder named by the user is neither tested nor replaced: if it lacks a texture the command
    // fails rather than quietly drawing with those of another folder.
    return {*folder, {*folder}};
  }
  // The current folder is chosen in advance, so that `chosen` holds a path even when the loop
  // finds no complete folder.
  TextureFolders folders{".", {".", installed}};
  for (const fs::path& folder : folders.searched) {
    // Textures come from one folder only: a folder that lacks a single one is passed over whole,
    // so two sets are never mixed.
    bool all = true;
    for (std::size_t i = 0; i < kTextureCount; ++i) {
      std::error_code ec;
      // Once one is missing, the && spares the remaining lookups. An error from is_regular_file
      // counts as missing, since the overload with `ec` returns false instead of throwing.
      all = all && fs::is_regular_file(FindFile(folder, kDataFileNames[i]), ec);
    }
    if (all) {
      // The first complete folder wins, which puts the current folder before the installed one.
      folders.chosen = folder;
      break;
    }
  }
  return folders;
}

// The files a command writes: a file's name, never standard output in disguise, never one of
// its inputs or of the program's own files (data files and snapshot) of a folder its textures
// may come from, by device and inode or by its name there in any letter case.
void CheckOutputs(std::span<const std::string> outputs, std::span<const std::string> inputs,
                  const TextureFolders& folders) {
  // Throws at the first bad name, before the command does any work, so that a refused name leaves
  // every file as it was.
  for (const std::string& output : outputs) {
    if (output.empty()) throw UsageError(Tr("un nom vide ne désigne aucun fichier à écrire"));
    if (output == "-") {
      throw UsageError(Tr(
          "«\u00a0-\u00a0» ne peut désigner un fichier à écrire\u00a0; pour ce nom, écrivez ./-"));
    }
    // The check is on the text of the name alone: "notes/" has an empty file name, and "notes/.."
    // ends in "..", so both are refused as folders.
    const fs::path name = fs::path(output).filename();
    if (name.empty() || name == "." || name == "..") {
      throw UsageError(Filled(Tr("«\u00a0%1\u00a0» désigne un dossier\u00a0; il faut le nom d'un "
                                 "fichier à écrire"),
                              {ShownName(output)}));
    }
    for (const std::string& input : inputs) {
      // "-" among the inputs stands for standard input and is not a path to compare.
      if (input != "-" && SameFile(output, input)) {
        throw UsageError(
            Filled(Tr("«\u00a0%1\u00a0» serait à la fois lu et écrit"), {ShownName(output)}));
      }
    }
    // Every searched folder is checked, not just the chosen one.
    for (const fs::path& folder : folders.searched) {
      if (const std::optional<std::string> own = ProgramFileAt(output, folder)) {
        throw UsageError(Filled(Tr("«\u00a0%1\u00a0» désigne le fichier «\u00a0%2\u00a0» du "
                                   "dossier des textures\u00a0; il ne doit pas être écrit"),
                                {ShownName(output), *own}));
      }
    }
  }
}

// A view, not a copy: `text` must stay alive and unchanged until the bytes are written. Callers
// therefore keep the string in a named variable rather than passing a temporary.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads a whole number in decimal, bounds included, or throws a UsageError that begins with `what`
// and quotes the bounds and the text. `what` is inserted as given, so the caller translates it
// first.
template <typename Number>
Number ParseNumber(const std::string& text, Number low, Number high, const char* what) {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts no leading space or plus sign and stops at the first character it cannot
  // use, hence the test on `stop`: "12a" reads 12 but is refused. A value too large for the type
  // is reported in `error`; for a 32-bit seed, 4294967295 passes and 4294967296 does not.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw UsageError(Filled(Tr("%1 doit être un nombre entier de %2 à %3\u00a0: «\u00a0%4\u00a0»"),
                            {what, std::to_string(low), std::to_string(high), text}));
  }
  return value;
}

// Every message of the tool to standard error takes this form, a prefix and one line, apart from
// the pointer to the help that Usage adds.
void Diagnose(std::ostream& err, const std::string& text) {
  err << Tr(kToolPrefix) << text << '\n';
}

// The lines the replay passed over, so that a list typed by hand is not graded on a typo
// without a word; `list` names the list when a command reads several.
void ReportIgnoredLines(std::ostream& err, const std::vector<std::string>& lines,
                        const std::string& list = "") {
  // Empty when the command reads a single list, so that the message then carries no list name.
  const std::string named = list.empty() ? "" : Filled(Tr("«\u00a0%1\u00a0»\u00a0: "), {list});
  for (const IgnoredLine& ignored : IgnoredLines(lines)) {
    Diagnose(err, named + DescribeIgnoredLine(ignored));
  }
}

// After the box of a failed reset, the texture that could not be read and why, then where the
// textures were looked for.
void SayTextureFailure(std::ostream& err, const Section& section, const TextureFolders& folders) {
  // Returning silently when no texture failed lets RendreCommand call this unconditionally before
  // it reads the list.
  if (section.TextureFailure().empty()) return;
  Diagnose(err, section.TextureFailure());
  std::string searched = Tr("textures cherchées dans ");
  for (const fs::path& folder : folders.searched) {
    // Compares addresses, not paths, to recognise the first folder: the separator is then right
    // even if the same folder appears twice.
    if (&folder != &folders.searched.front()) searched += Tr(" puis dans ");
    std::error_code ec;
    // "." would tell the user little, so the full path is shown in its place. The error_code
    // overload keeps a failure to obtain it from replacing the texture message with an exception;
    // the name is then empty.
    const fs::path shown = folder == "." ? fs::current_path(ec) : folder;
    searched +=
        Filled(folder == "." ? Tr("le dossier courant «\u00a0%1\u00a0»") : Tr("«\u00a0%1\u00a0»"),
               {ShownName(shown.string())});
  }
  Diagnose(err, searched);
}

// The section reset for a command; false, once the failure is said, when a texture is missing.
bool Reset(Section& section, BatchOutside& outside, std::ostream& err,
           const TextureFolders& folders) {
  // Debut returns no result here: a failed reset is known from the request to terminate that it
  // leaves on `outside`, which is why the two objects are used as a pair.
  section.Debut(outside);
  if (!outside.TerminateAsked()) return true;
  SayTextureFailure(err, section, folders);
  return false;
}

// Replays one list and writes its picture. Rendre drives the work and calls back for the lines, so
// the list is read inside the lambda and any failure to read it has to be carried out through
// `list_failure`.
int RendreCommand(const Words& words, Context& context) {
  ExpectFiles(words, 2, kListAndImage);
  const std::string& list = words.positional[0];
  const std::string& image = words.positional[1];
  const TextureFolders folders = FindTextures(words, context.installed);
  // The list is passed as an input so that the picture cannot overwrite it.
  CheckOutputs({&image, 1}, {&list, 1}, folders);

  Section section(folders.chosen);
  BatchOutside outside(context.err);
  // Stays empty when the failure is not in reading the list, and so tells the two cases apart
  // after Rendre has returned.
  std::optional<std::string> list_failure;
  // Each reason follows its box: the textures' once the reset is done, when the list is read.
  const bool rendered = Rendre(section, outside, [&] {
    SayTextureFailure(context.err, section, folders);
    try {
      return list == "-" ? ReadLineListStream(context.in) : ReadLineListFile(list);
    } catch (const Error& error) {
      // The reason is saved before the exception goes on to Rendre, which still has to learn that
      // there are no lines.
      list_failure = error.what();
      throw;
    }
  });
  if (!rendered) {
    // Without a saved reason nothing more is printed here, since the texture failure has already
    // been said from within the lambda.
    if (list_failure) {
      Diagnose(context.err, Filled(Tr("%1\u00a0: %2"),
                                   {list == "-" ? std::string(Tr("l'entrée standard"))
                                                : Filled(Tr("«\u00a0%1\u00a0»"), {ShownName(list)}),
                                    *list_failure}));
    }
    return kExitFailure;
  }
  // The lines are taken from the section's history after the replay; an unknown line is reported
  // but does not change the exit code.
  ReportIgnoredLines(context.err, section.history);
  // The name is passed along with the picture because its ending selects PNG or BMP. Encoding is
  // finished before the file is touched, so a failure to encode leaves the earlier picture in
  // place.
  const std::vector<std::uint8_t> bytes = EncodePictureFile(image, section.Observe.Picture());
  const FileToWrite file[] = {{image, bytes}};
  WriteFilesReplacing(file);
  return kExitSuccess;
}

// Compares two pictures and prints the report. The result is in the exit code as well:
// kExitSuccess for identical pictures, kExitFailure for different ones, kExitUsage when the
// comparison could not be made.
int ComparerCommand(const Words& words, Context& context) {
  std::ostream& err = context.err;
  ExpectFiles(words, 2, Translatable("deux images"));
  const std::optional<std::string> differences = words.Option("--ecarts");
  // No texture is used by this command; the folders are looked up only so that CheckOutputs can
  // protect the program's files in them. As --dossier is not among its options, these are the
  // current and the installed folders.
  if (differences)
    CheckOutputs({&*differences, 1}, words.positional, FindTextures(words, context.installed));

  Bitmap pictures[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& name = words.positional[static_cast<std::size_t>(i)];
    try {
      pictures[i] = ReadBmpFile(name);
    } catch (const Error& error) {
      Diagnose(err, Filled(Tr("«\u00a0%1\u00a0»\u00a0: %2"), {name, error.what()}));
      // Not kExitFailure, which would tell a script that the pictures were read and found to
      // differ.
      return kExitUsage;
    }
  }
  const Comparison comparison = Compare(pictures[0], pictures[1]);
  // Drawn before the report, so that a refused picture of the differences prints no figures.
  std::optional<Bitmap> difference_picture;
  if (differences) difference_picture = DifferencePicture(pictures[0], pictures[1]);
  context.out << Report(comparison);
  if (differences) {
    // Writing follows the report, so a picture that cannot be written leaves the figures printed,
    // and the exception gives the command's failure code in place of the result of the comparison.
    const std::vector<std::uint8_t> bytes = EncodePictureFile(*differences, *difference_picture);
    const FileToWrite file[] = {{*differences, bytes}};
    WriteFilesReplacing(file);
  }
  return comparison.Identical() ? kExitSuccess : kExitFailure;
}

// The exercise that --graine and --niveau name, for `exercice` and `fiche` alike.
struct ExerciseChoice {
  // Must be given by the user: this zero is only the value held until --graine has been read.
  std::uint32_t seed = 0;
  Level level = Level::kMedium;
};
// Throws a UsageError for a missing or malformed seed and for an unknown level; a level that is
// not given stays kMedium. Callers run it before building a Section, so these mistakes cost no
// loading.
ExerciseChoice ParseExerciseChoice(const Words& words) {
  ExerciseChoice choice;
  const std::optional<std::string> seed_text = words.Option("--graine");
  if (!seed_text) throw UsageError(Tr("la graine est obligatoire\u00a0: --graine N"));
  // The bounds are the whole range of the type, so each value of 32 bits is a valid seed.
  choice.seed = ParseNumber<std::uint32_t>(*seed_text, 0, UINT32_MAX, Tr("la graine"));
  if (const std::optional<std::string> name = words.Option("--niveau")) {
    const std::optional<Level> parsed = ParseLevel(*name);
    if (!parsed) {
      // The accepted names are quoted from LevelNames, so the message follows the levels without a
      // list kept here.
      throw UsageError(
          Filled(Tr("niveau inconnu\u00a0: «\u00a0%1\u00a0» (%2)"), {*name, LevelNames()}));
    }
    choice.level = *parsed;
  }
  return choice;
}

// Draws an exercise and writes its list and its picture as a pair. All options are checked before
// the reset, so a usage error is reported without reading the textures.
int ExerciceCommand(const Words& words, Context& context) {
  ExpectFiles(words, 2, kListAndImage);
  const std::string& list = words.positional[0];
  const std::string& image = words.positional[1];
  const TextureFolders folders = FindTextures(words, context.installed);
  CheckOutputs({&list, 1}, {}, folders);
  // The list is an output too, but it is passed as an input here so that SameFile refuses one name
  // for both, which would leave only one of the two files.
  CheckOutputs({&image, 1}, {&list, 1}, folders);

  const auto [seed, level] = ParseExerciseChoice(words);
  // The level must be known first, since it decides both the default count and the highest one
  // allowed.
  int count = DefaultEventCount(level);
  if (const std::optional<std::string> text = words.Option("--evenements")) {
    // The level goes into the message because the upper bound depends on it: by the help, 24
    // events are accepted at the medium level and refused at the difficult one.
    const std::string what =
        Filled(Tr("au niveau %1, le nombre d'événements"), {Tr(LevelName(level))});
    count = ParseNumber<int>(*text, kMinEventCount, MaxEventCount(level), what.c_str());
  }

  Section section(folders.chosen);
  BatchOutside outside(context.err);
  if (!Reset(section, outside, context.err, folders)) return kExitFailure;
  // DrawExercise works on `section` and returns the list; the picture encoded below is taken from
  // that same section, so nothing else may be played on it in between.
  const std::vector<std::string> answer = DrawExercise(section, seed, level, count);
  // The answer and the model take their places together: a failure leaves the previous pair.
  const std::vector<std::uint8_t> list_bytes = EncodeLineList(answer);
  const std::vector<std::uint8_t> image_bytes = EncodePictureFile(image, section.Observe.Picture());
  const FileToWrite files[] = {{list, list_bytes}, {image, image_bytes}};
  WriteFilesReplacing(files);
  return kExitSuccess;
}

// Reads a list for `corriger`, or gives the reason it cannot be read.
std::optional<std::string> ReadListOrReason(const std::string& name,
                                            std::vector<std::string>& lines) {
  try {
    // Assigned only when the whole list has been read: on failure `lines` keeps what it held. The
    // result is the reverse of a usual success value, nullopt meaning that all went well.
    lines = FrenchLabels(ReadLineListFile(name));
    return std::nullopt;
  } catch (const Error& error) {
    // Just Error becomes a reason. Anything else, such as a lack of memory, passes through to Lot
    // and ends the whole command rather than being counted against one copy.
    return error.what();
  }
}

// Grades each copy against one key and writes one report. Mistakes in the call and a failure of
// the key end the command, while a failure of a copy becomes a row of the report and is remembered
// for the exit code.
int CorrigerCommand(const Words& words, Context& context) {
  std::ostream& err = context.err;
  // The key is a list, or the exercise that --graine and --niveau name: then every list is a copy.
  const bool drawn = words.Option("--graine").has_value();
  // A level without a seed would otherwise be ignored in silence, since the key would then come
  // from the list.
  if (!drawn && words.Option("--niveau")) {
    throw UsageError(
        Tr("--niveau va avec --graine\u00a0: l'exercice se nomme par son numéro et son niveau"));
  }
  // With --graine one file is enough; without it the key takes the first place, so a copy needs a
  // second.
  if (words.positional.size() < (drawn ? 1u : 2u)) {
    throw UsageError(drawn ? Tr("il faut au moins une copie")
                           : Tr("il faut le corrigé puis au moins une copie"));
  }
  const std::optional<std::string> report = words.Option("--rapport");
  if (!report) throw UsageError(Tr("le rapport est obligatoire\u00a0: --rapport RAPPORT.html"));
  const std::optional<std::string> csv = words.Option("--csv");
  const TextureFolders folders = FindTextures(words, context.installed);
  std::vector<std::string> outputs{*report};
  if (csv) outputs.push_back(*csv);
  // Compared separately because CheckOutputs sets outputs against inputs and not against each
  // other; with one name for both, one result would replace the other.
  if (csv && SameFile(*csv, *report)) {
    throw UsageError(Tr("le rapport et les notes ont le même nom"));
  }
  // The inputs are all the positional names, so neither the report nor the table can overwrite the
  // key or a pupil's list.
  CheckOutputs(outputs, words.positional, folders);
  for (const std::string& list : words.positional) {
    // Refused for the key as well as for the copies. CheckOutputs above passes over "-" among its
    // inputs, so the refusal has to be made here.
    if (list == "-") {
      throw UsageError(Tr("«\u00a0corriger\u00a0» lit des fichiers, pas l'entrée standard"));
    }
  }
  const std::optional<ExerciseChoice> choice =
      drawn ? std::optional(ParseExerciseChoice(words)) : std::nullopt;

  // 1. The reset section, which every list is replayed from rather than read again.
  Section reset(folders.chosen);
  BatchOutside outside(err);
  if (!Reset(reset, outside, err, folders)) return kExitFailure;

  // 2. The key, which every copy is graded against, and the title of the report.
  std::optional<ClassKey> key;
  if (choice) {
    // Takes the reset section, the seed and the level but no event count, as this command has no
    // option for one.
    key = ExerciseClassKey(reset, choice->seed, choice->level);
  } else {
    const std::string& key_name = words.positional[0];
    std::vector<std::string> key_lines;
    // Without a key no copy can be graded, so this reason ends the command before any report is
    // built, unlike the reason for a copy.
    if (const std::optional<std::string> reason = ReadListOrReason(key_name, key_lines)) {
      Diagnose(err, Filled(Tr("«\u00a0%1\u00a0»\u00a0: %2"), {ShownName(key_name), *reason}));
      return kExitFailure;
    }
    // Reported before the lines are moved into the key on the next line, after which `key_lines`
    // can no longer be relied on.
    ReportIgnoredLines(err, key_lines, ShownName(key_name));
    key = ListClassKey(reset, key_name, std::move(key_lines));
  }
  ClassReport class_report(key->title, key->key);

  // 3. Each copy in turn; one that cannot be read or graded gets its row with the reason, and
  //    the others go on. Names are shown escaped, so that none rewrites the terminal.
  const std::span<const std::string> copies(words.positional.begin() + (choice ? 0 : 1),
                                            words.positional.end());
  // The names are made from all the copies at once and used by index, names[i] standing for
  // copies[i], so both must keep the same order.
  const std::vector<std::string> names = CopyNames(copies);
  // Progress is shown from six copies upwards; five or fewer run without these messages.
  const bool progress = copies.size() > 5;
  bool all_graded = true;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::string& name = names[i];
    const std::string shown_path = ShownName(copies[i]);
    if (progress) {
      Diagnose(err, Filled(Tr("copie %1 sur %2\u00a0: %3"),
                           {std::to_string(i + 1), std::to_string(copies.size()), name}));
    }
    std::vector<std::string> lines;
    // Holds the reason from either stage, reading or grading, so that the message and the exit
    // code are dealt with once at the end of the loop.
    std::optional<std::string> reason = ReadListOrReason(copies[i], lines);
    if (reason) {
      class_report.AddFailed(name, *reason);
    } else {
      ReportIgnoredLines(err, lines, shown_path);
      // Each copy receives the same `reset` and the same key. A reason returned here means that
      // the list was read but could not be graded.
      reason = AddCopy(class_report, reset, *key, name, std::move(lines));
    }
    if (reason) {
      Diagnose(err, Filled(Tr("«\u00a0%1\u00a0»\u00a0: %2"), {shown_path, *reason}));
      // The loop goes on, so the report still covers the later copies; this flag is what makes the
      // exit code differ in the end.
      all_graded = false;
    }
  }

  // 4. The report and the table, one result: both or neither.
  const std::string html = class_report.Html();
  const std::string table = csv ? class_report.Csv() : std::string();
  std::vector<FileToWrite> files{{*report, Bytes(html)}};
  if (csv) files.push_back({*csv, Bytes(table)});
  WriteFilesReplacing(files);
  // A copy that failed gives kExitFailure even though the report has been written, so a script can
  // tell that a list needs attention.
  return all_graded ? kExitSuccess : kExitFailure;
}

// Draws the exercise of a seed and a level and writes it as one HTML sheet. It reads them through
// ParseExerciseChoice as `exercice` does, so the same options name the same choice in both.
int FicheCommand(const Words& words, Context& context) {
  ExpectFiles(words, 1, Translatable("une fiche"));
  const std::string& sheet = words.positional[0];
  const TextureFolders folders = FindTextures(words, context.installed);
  CheckOutputs({&sheet, 1}, {}, folders);
  const auto [seed, level] = ParseExerciseChoice(words);

  Section section(folders.chosen);
  BatchOutside outside(context.err);
  if (!Reset(section, outside, context.err, folders)) return kExitFailure;
  // The sheet is built whole in memory before the output is touched.
  const std::string html = WorksheetHtml(DrawExerciseFrom(section, seed, level));
  const FileToWrite file[] = {{sheet, Bytes(html)}};
  WriteFilesReplacing(file);
  return kExitSuccess;
}

// One row for each command: what Parse must know to read its words, what Lot prints for its help,
// and what it runs.
struct Command {
  std::string_view name;
  // Views one of the constant arrays below, which last as long as the program. An option missing
  // from it is refused by Parse before the command runs, even if the command asks for it.
  std::span<const std::string_view> value_options;
  const char* help;
  // The exit code of a failure the command does not handle itself.
  int failure;
  // Returns the exit code, or throws: UsageError for a mistake in the call, another exception for
  // a failure that ends with `failure`.
  int (*run)(const Words&, Context&);
};

// In these arrays an option is written with its dashes and without "=", exactly as Parse compares
// it and as the commands ask for it through Words::Option.
constexpr std::string_view kRendreOptions[] = {"--dossier"};
constexpr std::string_view kComparerOptions[] = {"--ecarts"};
constexpr std::string_view kExerciceOptions[] = {"--graine", "--evenements", "--niveau",
                                                 "--dossier"};
constexpr std::string_view kFicheOptions[] = {"--graine", "--niveau", "--dossier"};
constexpr std::string_view kCorrigerOptions[] = {"--rapport", "--csv", "--graine", "--niveau",
                                                 "--dossier"};

// To add a command, give it a row here, with its options and help; Lot finds it by name. The
// `failure` of `comparer` is kExitUsage because its kExitFailure is a result, not an error.
constexpr Command kCommands[] = {
    {"rendre", kRendreOptions, kRendreHelp, kExitFailure, RendreCommand},
    {"comparer", kComparerOptions, kComparerHelp, kExitUsage, ComparerCommand},
    {"exercice", kExerciceOptions, kExerciceHelp, kExitFailure, ExerciceCommand},
    {"corriger", kCorrigerOptions, kCorrigerHelp, kExitFailure, CorrigerCommand},
    {"fiche", kFicheOptions, kFicheHelp, kExitFailure, FicheCommand},
};

// Reports the mistake and then where to find help, and returns kExitUsage so that callers can
// return its result directly. An empty `command` points to the general help.
int Usage(std::ostream& err, const std::string& text, std::string_view command) {
  Diagnose(err, text);
  // The space belongs to the name, so that "rendre" gives "terravel-lot rendre --help" and an
  // empty name gives "terravel-lot --help" without a double space.
  const std::string named = std::string(command) + (command.empty() ? "" : " ");
  err << Filled(Tr("Aide\u00a0: «\u00a0terravel-lot %1--help\u00a0».\n"), {named});
  return kExitUsage;
}

}  // namespace

// The entry point takes its streams and the installed folder as arguments and returns the exit
// code instead of leaving the process. `args` starts at the command, without the name of the
// program.
int Lot(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::filesystem::path& installed_data) {
  if (args.empty()) return Usage(err, Tr("commande manquante"), "");
  // Only the first word is examined here; a --help after a command's name is found by Parse and
  // gives that command's help.
  if (args[0] == "--help" || args[0] == "-h") {
    out << Tr(kHelp);
    return kExitSuccess;
  }
  if (args[0] == "--version") {
    out << VersionText("terravel-lot");
    return kExitSuccess;
  }
  // Stays null when no row matches. The names in the table are distinct, so it does not matter
  // that the loop runs on after a match.
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[0]) command = &c;
  }
  if (!command) {
    return Usage(err, Filled(Tr("commande inconnue\u00a0: «\u00a0%1\u00a0»"), {args[0]}), "");
  }

  const Words words = Parse(args.subspan(1), command->value_options);
  // Help comes before any mistake: "rendre --inconnu --help" prints the help and succeeds,
  // although the first option is unknown.
  if (words.help) {
    out << Tr(command->help);
    return kExitSuccess;
  }
  try {
    // Thrown rather than answered directly, so that a mistake found by Parse and one found by a
    // command end in the same handler.
    if (words.mistake) throw UsageError(*words.mistake);
    Context context{in, out, err, installed_data};
    const int code = command->run(words, context);
    // Standard output closed or full is a failed write like any other.
    if (!out.flush()) {
      Diagnose(err, Tr("impossible d'écrire sur la sortie standard"));
      return command->failure;
    }
    return code;
  } catch (const UsageError& error) {
    // UsageError is caught first because it is also a std::exception; placed after the general
    // handler, it would lose its exit code and its pointer to the help.
    return Usage(err, error.what(), command->name);
  } catch (const std::bad_alloc&) {
    // Has a handler of its own so that the user reads a translated sentence instead of the
    // library's text for bad_alloc.
    Diagnose(err, Tr("mémoire insuffisante"));
  } catch (const std::exception& error) {
    Diagnose(err, error.what());
  }
  // Reached only from the two handlers that print and fall through: kExitUsage for `comparer`,
  // kExitFailure for the other commands.
  return command->failure;
}

}  // namespace terravel
