// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The buttons and menu items of the window, in one table that both front ends build from.
namespace terravel {

enum class CommandId : std::uint8_t {
  kSedim,
  kPlissa,
  kCasse,
  kNivele,
  kGranite,
  kAnnuler,
  kEfface,
  kCharger1,
  kSauver1,
  kExporterImage1,
  kImportermodle1,
  kQuitter1,
  kStandard1,
  kDialogue1,
  kLangue1,
  kNouvelexercice1,
  kCompareraumodle1,
  kVoirlasolution1,
  kAide1,
  kApropos1,
  // Events of the menu Événements only.
  kFailleInverse1,
  kBasculement1,
  kFilon,
};

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(CommandId::kFilon) + 1;

// Where a command sits: a push button of the window, or an item of one of its menus.
enum class Place : std::uint8_t { kButton, kFichier1, kEvenements1, kOptions1, kExercice1, kN1 };

// A command of a button may also be an item of a menu, under an element name (the page's id) and
// a caption of its own; `menu` is kButton for one that is not.
struct AlsoInMenu {
  Place menu = Place::kButton;
  const char* name = "";
  const char* caption = "";
};

struct CommandInfo {
  CommandId id;
  // The control's name, which the page's elements take as their id.
  const char* name;
  // UTF-8; "&" comes before the letter that chooses it from the keyboard.
  const char* caption;
  Place place;
  // "Alt+F4", "F1", or empty; `shortcut_shown`: the menu item writes it beside its caption.
  const char* shortcut;
  bool shortcut_shown;
  // A menu item with a check mark (`Session::Checked`).
  bool checkable;
  AlsoInMenu also = {};
};

// One item of a menu as both front ends show it: the command it runs, its element name and its
// caption; the short-cut and check mark are the command's.
struct MenuItem {
  CommandId id;
  const char* name;
  const char* caption;
};

struct MenuInfo {
  Place place;
  const char* name;
  const char* caption;
  // For screen readers, where the caption is a sign.
  const char* accessible_name;
};

// In the order of the buttons and of the items in their menus.
std::span<const CommandInfo> Commands();
const CommandInfo& Info(CommandId id);
std::optional<CommandId> CommandNamed(std::string_view name);

// In the order of the menu bar.
std::span<const MenuInfo> Menus();

// The items of the menu `menu`, in the order of the table: the commands placed there and the
// buttons that are also in it.
std::vector<MenuItem> MenuItems(Place menu);

}  // namespace terravel
