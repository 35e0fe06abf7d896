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

#include "files/own_files.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "tools/batch_outside.h"
#include "tools/compare.h"
#include "tools/exercise.h"
#include "tools/render.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;

constexpr char kHelp[] =
    R"(Usage : terravel-lot COMMANDE [OPTIONS] FICHIERS...

Terravel sans fenêtre : rendre une liste d'événements en image, comparer deux
images, préparer un exercice.

Commandes :
  rendre LISTE.lst IMAGE.bmp [--dossier DOSSIER]
      rejoue la liste sur la coupe de départ et écrit son image
  comparer A.bmp B.bmp [--ecarts ECARTS.bmp]
      dit combien deux images se ressemblent et où elles diffèrent
  exercice --graine N [--evenements K] [--niveau facile|moyen|difficile]
           [--dossier DOSSIER] LISTE.lst IMAGE.bmp
      tire une histoire géologique et écrit sa liste (le corrigé) et son image
      (le modèle à distribuer)

« terravel-lot COMMANDE --help » donne l'aide d'une commande.

Codes de sortie : 0 réussite ; 1 échec du travail (liste illisible, texture
absente, fichier impossible à écrire ; pour comparer : images différentes) ;
2 erreur d'utilisation (pour comparer : aussi une image illisible).
)";

constexpr char kRendreHelp[] =
    R"(Usage : terravel-lot rendre LISTE.lst IMAGE.bmp [--dossier DOSSIER]

Fait ce que font « Charger » puis « Exporter image » dans Terravel : la coupe
repart de zéro avec les cinq textures (Couche1.bmp, Couche2.bmp, Couche3.bmp,
Granit.bmp, Granit0.bmp) du DOSSIER, la liste d'événements est chargée et
rejouée à partir de sa deuxième ligne, et l'image est écrite au format BMP.

  LISTE.lst           la liste d'événements ; « - » la lit sur l'entrée standard
  IMAGE.bmp           l'image à écrire (remplacée si elle existe)
  --dossier DOSSIER   où sont les textures (par défaut : le dossier courant)

Codes de sortie : 0 image écrite ; 1 texture absente, liste illisible ou image
impossible à écrire (rien n'est écrit) ; 2 erreur d'utilisation.
)";

constexpr char kComparerHelp[] =
    R"(Usage : terravel-lot comparer A.bmp B.bmp [--ecarts ECARTS.bmp]

Compare deux images posées l'une sur l'autre par leur coin supérieur gauche et
affiche :
  ressemblance : la part des pixels identiques parmi ceux d'au moins une des
                 deux images (100,00 % seulement si elles sont identiques) ;
  pixels différents : leur nombre, sur le nombre de pixels comptés ;
  zone des écarts : le plus petit rectangle qui contient tous les pixels
                    différents (bornes comprises).

  --ecarts ECARTS.bmp   écrit aussi l'image des écarts : A en gris clair, les
                        pixels différents en rouge vif, en blanc ce qu'aucune
                        des deux images ne couvre

Codes de sortie (comme cmp) : 0 images identiques ; 1 images différentes ;
2 erreur d'utilisation, image illisible ou image des écarts impossible à écrire.
)";

constexpr char kExerciceHelp[] =
    R"(Usage : terravel-lot exercice --graine N [--evenements K]
           [--niveau facile|moyen|difficile] [--dossier DOSSIER]
           LISTE.lst IMAGE.bmp

Tire au hasard une histoire géologique : la couche de base « Sédimentation »
puis K événements, chacun choisi parmi ceux qui changent la coupe à ce moment.
Écrit la liste (le corrigé, à garder) et l'image de la coupe (le modèle, à
distribuer). La même graine donne le même exercice, sur toute machine, avec les
mêmes textures.

  --graine N        nombre entier de 0 à 4294967295 (obligatoire)
  --evenements K    nombre d'événements tirés, de 1 à 99 (par défaut selon le
                    niveau : facile 4, moyen 6, difficile 9)
  --niveau NIVEAU   facile : sédimentation, érosion, compression, distension ;
                    moyen (par défaut) : s'y ajoute le pluton granitique ;
                    difficile : avec toutes les options (faible, forte, centré)
  --dossier DOSSIER où sont les textures (par défaut : le dossier courant)

Codes de sortie : 0 liste et image écrites ; 1 texture absente ou fichier
impossible à écrire ; 2 erreur d'utilisation.
)";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words of a command line once read: positional arguments in order, option values by name.
struct Words {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;
  bool help = false;
  // The first mistake in the words; reported only when no help was asked for.
  std::optional<std::string> mistake;

  std::optional<std::string> Option(std::string_view name) const {
    const auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// `value_options` name, dashes and all, the options that take a value, given as the next word
// or after "=". "-" alone is a positional argument (standard input) and "--" ends the options.
Words Parse(std::span<const std::string> args, std::span<const std::string_view> value_options) {
  Words words;
  auto mistake = [&words](std::string text) {
    if (!words.mistake) words.mistake = std::move(text);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      words.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      words.help = true;
      continue;
    }
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    bool known = false;
    for (std::string_view option : value_options) known = known || option == name;
    if (!known) {
      mistake("option inconnue : " + name);
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      mistake("l'option " + name + " attend une valeur");
      continue;
    }
    if (!words.options.emplace(name, std::move(value)).second) {
      mistake("l'option " + name + " est donnée deux fois");
    }
  }
  return words;
}

void ExpectFiles(const Words& words, std::size_t count, const char* names) {
  if (words.positional.size() != count) {
    throw UsageError(std::string("il faut ") + names + ", ni plus ni moins");
  }
}

// Whether two names designate one file, be it there already or about to be written.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path canonical_a = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path canonical_b = fs::weakly_canonical(b, ec);
  return !ec && canonical_a == canonical_b;
}

// The files a command writes: never standard output in disguise, never one of its inputs.
void CheckOutput(const std::string& output, std::span<const std::string> inputs) {
  if (output == "-") {
    throw UsageError("« - » ne peut désigner un fichier à écrire ; pour ce nom, écrivez ./-");
  }
  for (const std::string& input : inputs) {
    if (input != "-" && SameFile(output, input)) {
      throw UsageError("« " + output + " » serait à la fois lu et écrit");
    }
  }
}

// Nor one of the data files of the folder the textures come from, found by device and inode.
void CheckNotDataFile(const std::string& output, const fs::path& folder) {
  if (const std::optional<std::string> own = SameFileAs(output, folder, kDataFileNames)) {
    throw UsageError("« " + output + " » est le fichier « " + *own +
                     " » du dossier des textures ; il ne doit pas être remplacé");
  }
}

// The answer and the model take their names together: a failure leaves the previous pair.
void WriteExercise(const std::string& list, const std::vector<std::string>& answer,
                   const std::string& image, const Bitmap& model) {
  const std::vector<std::uint8_t> list_bytes = EncodeLineList(answer);
  const std::vector<std::uint8_t> image_bytes = EncodeBmp(model);
  const FileToWrite files[] = {{list, list_bytes}, {image, image_bytes}};
  WriteFilesReplacing(files);
}

template <typename Number>
Number ParseNumber(const std::string& text, Number low, Number high, const char* what) {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw UsageError(std::string(what) + " doit être un nombre entier de " + std::to_string(low) +
                     " à " + std::to_string(high) + " : « " + text + " »");
  }
  return value;
}

void Diagnose(std::ostream& err, const std::string& text) {
  err << kToolPrefix << text << '\n';
}

int RendreCommand(const Words& words, std::istream& in, std::ostream&, std::ostream& err) {
  ExpectFiles(words, 2, "une liste et une image");
  const std::string& list = words.positional[0];
  const std::string& image = words.positional[1];
  CheckOutput(image, {&list, 1});
  const fs::path folder = words.Option("--dossier").value_or(".");
  CheckNotDataFile(image, folder);

  Section section(folder);
  BatchOutside outside(err);
  const bool rendered = Rendre(section, outside, [&] {
    return list == "-" ? ReadLineListStream(in) : ReadLineListFile(list);
  });
  if (!rendered) return kExitFailure;
  WriteBmpFile(image, section.Observe.Picture());
  return kExitSuccess;
}

int ComparerCommand(const Words& words, std::istream&, std::ostream& out, std::ostream& err) {
  ExpectFiles(words, 2, "deux images");
  const std::optional<std::string> differences = words.Option("--ecarts");
  if (differences) CheckOutput(*differences, words.positional);

  Bitmap pictures[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& name = words.positional[static_cast<std::size_t>(i)];
    try {
      pictures[i] = ReadBmpFile(name);
    } catch (const Error& error) {
      Diagnose(err, "« " + name + " » : " + error.what());
      return kExitUsage;
    }
  }
  const Comparison comparison = Compare(pictures[0], pictures[1]);
  out << Report(comparison);
  if (differences) WriteBmpFile(*differences, DifferencePicture(pictures[0], pictures[1]));
  return comparison.Identical() ? kExitSuccess : kExitFailure;
}

int ExerciceCommand(const Words& words, std::istream&, std::ostream&, std::ostream& err) {
  ExpectFiles(words, 2, "une liste et une image");
  const std::string& list = words.positional[0];
  const std::string& image = words.positional[1];
  CheckOutput(list, {});
  CheckOutput(image, {&list, 1});
  const fs::path folder = words.Option("--dossier").value_or(".");
  CheckNotDataFile(list, folder);
  CheckNotDataFile(image, folder);

  const std::optional<std::string> seed_text = words.Option("--graine");
  if (!seed_text) throw UsageError("la graine est obligatoire : --graine N");
  const auto seed = ParseNumber<std::uint32_t>(*seed_text, 0, UINT32_MAX, "la graine");
  Level level = Level::kMedium;
  if (const std::optional<std::string> name = words.Option("--niveau")) {
    const std::optional<Level> parsed = ParseLevel(*name);
    if (!parsed) {
      throw UsageError("niveau inconnu : « " + *name + " » (facile, moyen ou difficile)");
    }
    level = *parsed;
  }
  int count = DefaultEventCount(level);
  if (const std::optional<std::string> text = words.Option("--evenements")) {
    count = ParseNumber<int>(*text, 1, kMaxEventCount, "le nombre d'événements");
  }

  Section section(folder);
  BatchOutside outside(err);
  section.Debut(outside);
  if (outside.TerminateAsked()) return kExitFailure;
  const std::vector<std::string> answer = DrawExercise(section, seed, level, count);
  WriteExercise(list, answer, image, section.Observe.Picture());
  return kExitSuccess;
}

struct Command {
  std::string_view name;
  std::span<const std::string_view> value_options;
  const char* help;
  // The exit code of a failure the command does not handle itself.
  int failure;
  int (*run)(const Words&, std::istream&, std::ostream&, std::ostream&);
};

constexpr std::string_view kRendreOptions[] = {"--dossier"};
constexpr std::string_view kComparerOptions[] = {"--ecarts"};
constexpr std::string_view kExerciceOptions[] = {"--graine", "--evenements", "--niveau",
                                                 "--dossier"};

constexpr Command kCommands[] = {
    {"rendre", kRendreOptions, kRendreHelp, kExitFailure, RendreCommand},
    {"comparer", kComparerOptions, kComparerHelp, kExitUsage, ComparerCommand},
    {"exercice", kExerciceOptions, kExerciceHelp, kExitFailure, ExerciceCommand},
};

int Usage(std::ostream& err, const std::string& text, std::string_view command) {
  Diagnose(err, text);
  err << "Aide : « terravel-lot " << command << (command.empty() ? "" : " ") << "--help ».\n";
  return kExitUsage;
}

}  // namespace

int Lot(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "commande manquante", "");
  if (args[0] == "--help" || args[0] == "-h") {
    out << kHelp;
    return kExitSuccess;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[0]) command = &c;
  }
  if (!command) return Usage(err, "commande inconnue : « " + args[0] + " »", "");

  const Words words = Parse(args.subspan(1), command->value_options);
  if (words.help) {
    out << command->help;
    return kExitSuccess;
  }
  try {
    if (words.mistake) throw UsageError(*words.mistake);
    return command->run(words, in, out, err);
  } catch (const UsageError& error) {
    return Usage(err, error.what(), command->name);
  } catch (const std::bad_alloc&) {
    Diagnose(err, "mémoire insuffisante");
  } catch (const std::exception& error) {
    Diagnose(err, error.what());
  }
  return command->failure;
}

}  // namespace terravel
