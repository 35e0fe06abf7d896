// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/principles.h"
#include "platform/translation.h"

#include <cstddef>
#include <optional>

namespace terravel {
namespace {

// Explains how each event of an answer is dated relative to the others. The two PrincipleOf
// functions lead from an event kind, or from a history entry through KindOf, to one of the
// constant texts below, while DatingBounds works out from the whole key which layers enclose each
// event. The texts are stored in French and only marked for translation, so whoever shows a
// principle has to pass its name and statement through Tr.
constexpr Principle kSuperposition{Translatable("Principe de superposition"),
                                   Translatable("Une couche est plus récente que celle qu'elle "
                                                "recouvre : les sédiments se déposent les uns "
                                                "sur les autres, les plus anciens en dessous.")};
constexpr Principle kFolding{Translatable("Plissement postérieur aux couches"),
                             Translatable("Le plissement est plus récent que toutes les couches "
                                          "qu'il plisse : elles se sont déposées "
                                          "à plat avant d'être déformées.")};
constexpr Principle kFaultCrossCutting{
    Translatable("Principe de recoupement"),
    Translatable("Une faille est plus récente que les couches qu'elle recoupe et décale.")};
constexpr Principle kUnconformity{
    Translatable("Surface d'érosion et discordance"),
    Translatable(
        "La surface d'érosion est plus récente que les couches qu'elle tranche ; les couches "
        "déposées ensuite reposent sur elle en discordance.")};
constexpr Principle kPlutonCrossCutting{
    Translatable("Principe de recoupement"),
    Translatable("Le pluton de granite est plus récent que les roches qu'il traverse.")};
constexpr Principle kReverseFaultCrossCutting{
    Translatable("Principe de recoupement"),
    Translatable(
        "Une faille inverse est plus récente que les couches qu'elle recoupe et décale : la "
        "compression a soulevé le compartiment situé au-dessus du plan de faille.")};
constexpr Principle kAngularUnconformity{
    Translatable("Basculement et discordance angulaire"),
    Translatable(
        "Le basculement est plus récent que les couches qu'il incline ; si une érosion les "
        "tranche ensuite, les couches déposées après reposent à plat sur elles : c'est une "
        "discordance angulaire.")};
// The dyke and the aureole.
constexpr Principle kDykeCrossCutting{
    Translatable("Principe de recoupement"),
    Translatable("Le filon est plus récent que toutes les couches et les failles qu'il recoupe.")};
constexpr Principle kContactAureole{
    Translatable("Auréole de métamorphisme"),
    Translatable(
        "L'auréole est plus récente que la roche qu'elle a cuite au contact du granite : le pluton "
        "s'est mis en place dans une roche qui existait déjà.")};

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it. The
// switch has no default, which lets a compiler warn when a new kind is added without a case.
const Principle& PrincipleOf(EventKind kind) {
  switch (kind) {
    case EventKind::kSedimentation:
      return kSuperposition;
    case EventKind::kCompression:
      return kFolding;
    case EventKind::kDistension:
      return kFaultCrossCutting;
    case EventKind::kErosion:
      return kUnconformity;
    case EventKind::kFilon:
      return kDykeCrossCutting;
    case EventKind::kGraniteAureole:
      return kContactAureole;
    case EventKind::kGranite:
      return kPlutonCrossCutting;
    case EventKind::kFailleInverse:
      return kReverseFaultCrossCutting;
    // Leaves the switch for the return below it, so that the function ends on a return whatever
    // the path.
    case EventKind::kBasculement:
      break;
  }
  return kAngularUnconformity;
}

const Principle* PrincipleOf(std::string_view entry) {
  const std::optional<EventKind> kind = KindOf(entry);
  // The dereferenced kind selects the overload above; an entry that KindOf does not recognise
  // gives a null pointer, which callers must test.
  return kind ? &PrincipleOf(*kind) : nullptr;
}

// For the key base, sedimentation, distension, sedimentation, granite, the third row reads
// "postérieure à la couche 2, antérieure à la couche 4" and the fifth "postérieur à la couche 4",
// followed by the words for the last event.
std::vector<std::string> DatingBounds(const std::vector<std::string>& key) {
  const auto is_layer = [&key](std::size_t row) {
    // Row 0 counts as a layer whatever its text says. For the other rows, an empty kind compares
    // unequal to kSedimentation, so an unknown line is never taken for a layer.
    return row == 0 || KindOf(key[row]) == EventKind::kSedimentation;
  };
  std::vector<std::string> bounds(key.size());
  for (std::size_t row = 0; row < key.size(); ++row) {
    const std::optional<EventKind> kind = KindOf(key[row]);
    // The row keeps the empty text it was created with, so that bounds and key still match index
    // by index.
    if (row > 0 && !kind) continue;
    // The base layers are "les couches", the granite "le granite", the tilt "le basculement" and
    // the dyke "le filon", every other event feminine.
    const bool masculine = kind == EventKind::kGranite || kind == EventKind::kGraniteAureole ||
                           kind == EventKind::kBasculement || kind == EventKind::kFilon;

    std::string& text = bounds[row];
    if (row == 0) {
      text = Tr("les plus anciennes");
    } else {
      // Walks back to the nearest earlier layer. The loop needs no test for the start, because
      // is_layer(0) is true and stops it there at the latest.
      std::size_t below = row - 1;
      while (!is_layer(below)) --below;
      const std::string layer = std::to_string(below + 1);
      if (below == 0) {
        text = masculine ? Tr("postérieur aux couches de base")
                         : Tr("postérieure aux couches de base");
      } else {
        text =
            Filled(masculine ? Tr("postérieur à la couche %1") : Tr("postérieure à la couche %1"),
                   {layer});
      }
    }
    // Looks forward for the next layer and ends at key.size() when there is none, which the
    // branches below tell apart.
    std::size_t above = row + 1;
    while (above < key.size() && !is_layer(above)) ++above;
    if (above < key.size()) {
      const char* const earlier = row == 0    ? Tr(", antérieures à la couche %1")
                                  : masculine ? Tr(", antérieur à la couche %1")
                                              : Tr(", antérieure à la couche %1");
      text += Filled(earlier, {std::to_string(above + 1)});
    } else if (row + 1 == key.size()) {
      // Only the final row of the key gets these words; an earlier row with no layer after it
      // still has other lines behind it and takes the branch below.
      text += Tr("\u00a0; c'est le dernier événement");
    } else {
      text += Tr("\u00a0; aucune couche ne s'est déposée depuis");
    }
  }
  return bounds;
}

}  // namespace terravel
