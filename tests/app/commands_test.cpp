// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace terravel::commands_test {
namespace {

// The letter after "&", lower case; empty when the caption has none.
std::string Letter(const char* caption) {
  const std::string text = caption;
  const std::size_t at = text.find('&');
  if (at == std::string::npos || at + 1 >= text.size()) return "";
  // "É" and the other accented capitals are two bytes in UTF-8: the letter is then those two.
  const unsigned char first = static_cast<unsigned char>(text[at + 1]);
  if (first >= 0x80) return text.substr(at + 1, 2);
  return std::string(1, static_cast<char>(std::tolower(first)));
}

TEST(Commands, EveryMenuAndEveryItemOfAMenuHasALetterOfItsOwn) {
  std::set<std::string> titles;
  for (const MenuInfo& menu : Menus()) {
    SCOPED_TRACE(menu.name);
    const std::string title = Letter(menu.caption);
    ASSERT_FALSE(title.empty());
    EXPECT_TRUE(titles.insert(title).second) << title;
    std::set<std::string> letters;
    for (const MenuItem& item : MenuItems(menu.place)) {
      const std::string letter = Letter(item.caption);
      ASSERT_FALSE(letter.empty()) << item.name;
      EXPECT_TRUE(letters.insert(letter).second) << item.name << " " << letter;
    }
  }
}

TEST(Commands, TheEventsMenuHoldsTheFiveButtonsEventsThenTheOthersAndNothingElse) {
  std::vector<CommandId> ids;
  std::set<std::string> names;
  for (const MenuItem& item : MenuItems(Place::kEvenements1)) {
    ids.push_back(item.id);
    // A button's item has an element name of its own, no command's.
    EXPECT_TRUE(names.insert(item.name).second) << item.name;
    if (Info(item.id).place == Place::kButton) {
      EXPECT_EQ(CommandNamed(item.name), std::nullopt) << item.name;
    } else {
      EXPECT_STREQ(item.name, Info(item.id).name);
    }
  }
  using enum CommandId;
  EXPECT_EQ(ids, (std::vector<CommandId>{kSedim, kPlissa, kCasse, kNivele, kGranite,
                                         kFailleInverse1, kBasculement1, kFilon}));
  // The buttons stay in their order, each once.
  std::vector<CommandId> buttons;
  for (const CommandInfo& command : Commands()) {
    if (command.place == Place::kButton) buttons.push_back(command.id);
  }
  EXPECT_EQ(buttons, (std::vector<CommandId>{kSedim, kPlissa, kCasse, kNivele, kGranite, kAnnuler,
                                             kEfface}));
  // The other menus hold their own commands only.
  for (const MenuInfo& menu : Menus()) {
    if (menu.place == Place::kEvenements1) continue;
    for (const MenuItem& item : MenuItems(menu.place)) {
      EXPECT_EQ(Info(item.id).place, menu.place) << item.name;
      EXPECT_STREQ(item.name, Info(item.id).name);
    }
  }
}

}  // namespace
}  // namespace terravel::commands_test
