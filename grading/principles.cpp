// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/principles.h"

#include <optional>

namespace terravel {
namespace {

constexpr Principle kSuperposition{
    "Principe de superposition",
    "Une couche est plus récente que celle qu'elle recouvre : les sédiments se déposent les uns "
    "sur les autres, les plus anciens en dessous."};
constexpr Principle kFolding{
    "Plissement postérieur aux couches",
    "Le plissement est plus récent que toutes les couches qu'il plisse : elles se sont déposées "
    "à plat avant d'être déformées."};
constexpr Principle kFaultCrossCutting{
    "Principe de recoupement",
    "Une faille est plus récente que les couches qu'elle recoupe et décale."};
constexpr Principle kUnconformity{
    "Surface d'érosion et discordance",
    "La surface d'érosion est plus récente que les couches qu'elle tranche ; les couches "
    "déposées ensuite reposent sur elle en discordance."};
constexpr Principle kPlutonCrossCutting{
    "Principe de recoupement",
    "Le pluton de granite est plus récent que les roches qu'il traverse."};

}  // namespace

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
    case EventKind::kGranite:
      break;
  }
  return kPlutonCrossCutting;
}

const Principle* PrincipleOf(std::string_view entry) {
  const std::optional<EventKind> kind = KindOf(entry);
  return kind ? &PrincipleOf(*kind) : nullptr;
}

}  // namespace terravel
