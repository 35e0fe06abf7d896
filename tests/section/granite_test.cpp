// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/granite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "section/aureole.h"
#include "section/labels.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::granite_test {
namespace {

using testing::Patterned;
using testing::RecordingOutside;
using testing::TempFolder;
using testing::WriteTextures;

// Checks a granite pluton pushed up under a section: where its summit may lie, how its picture is
// combined with the rock through a mask, and what a click does with the result. GranitPossible
// yields the summit row that PousseGranite then draws from, PousseGraniteChange foretells whether
// that drawing shows, and Aureole works on the picture after it. Bitmap tests compare with
// pictures built pixel by pixel or with a literal version. The click tests go through Reset, which
// writes the textures and restarts the section before each case.
constexpr int kW = 400;
constexpr int kH = 369;

// Rock of traceable colours under background down to `surface` in every column.
Bitmap Profile(int surface) {
  // The rock occupies rows surface to 368, so a surface equal to kH leaves a picture of background
  // alone.
  Bitmap picture = Patterned(kW, kH, 5);
  for (int x = 0; x < kW; ++x) {
    for (int y = 0; y < surface; ++y) picture.SetPixel(x, y, kBackground);
  }
  return picture;
}

TEST(GranitPossible, RisesToFiveRowsUnderTheDeepestWalkAndNeedsFifteenRowsBelowIt) {
  struct Column {
    int x;
    int surface;
  };
  struct Case {
    const char* name;
    int surface;
    std::vector<Column> columns;
    int sommet;
    bool possible;
  };
  // The summit is the deepest surface plus 5, and the surface plus 15 must still be a row of the
  // picture. Row 353 gives 353 + 15 = 368, the last row, and is accepted; 354 gives 369 and is
  // refused. The summit is written in both cases, so the refused ones check it too.
  const Case kCases[] = {
      {"flat", 289, {}, 294, true},
      {"deepest in one column", 250, {{200, 300}}, 305, true},
      {"deepest in the last column", 250, {{399, 310}}, 315, true},
      {"deepest in column 1", 250, {{1, 320}}, 325, true},
      {"column 0 is never read", 250, {{0, 360}}, 255, true},
      {"deepest row 353 still fits", 353, {}, 358, true},
      {"deepest row 354 is refused", 250, {{120, 354}}, 359, false},
      {"no rock at all", kH, {}, kH + 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap picture = Profile(c.surface);
    for (const Column& column : c.columns) {
      for (int y = 0; y < column.surface; ++y) picture.SetPixel(column.x, y, kBackground);
    }
    // No case expects -1, so a summit left unwritten fails the comparison.
    int sommet = -1;
    EXPECT_EQ(GranitPossible(picture, sommet), c.possible);
    EXPECT_EQ(sommet, c.sommet);
  }
}

TEST(GranitPossible, WalkCarriedFromADeeperColumnRunsThroughAPocketUnderRock) {
  Bitmap picture = Profile(250);
  // Column 10 hands its depth of 270 on to column 11 and lands inside the pocket there, so the
  // walk goes on down to row 300. Searching each column from the top would stop at row 250 in
  // column 11 and give 270 + 5 = 275.
  for (int y = 250; y < 270; ++y) picture.SetPixel(10, y, kBackground);
  // Column 11: rock on rows 250 to 259, a pocket of water from 260 to 299, rock again below.
  for (int y = 260; y < 300; ++y) picture.SetPixel(11, y, kBackground);
  int sommet = -1;
  EXPECT_TRUE(GranitPossible(picture, sommet));
  // 300, the bottom of the pocket, plus 5.
  EXPECT_EQ(sommet, 305);
}

// A triangular pluton, apex at the middle of its top row, full width on its bottom row.
bool InShape(int u, int v, int wg, int hg) {
  // Doubled coordinates compare pixel centres without fractions. At 120 x 100, row 0 needs |2u -
  // 119| * 100 <= 120, which leaves columns 59 and 60; from row 50 down the full width is inside.
  return std::abs(2 * u + 1 - wg) * hg <= (2 * v + 1) * wg;
}
// Red and green follow the position, repeating after 150 pixels, so a shifted drawing shows up.
// The blue of 20 keeps the colour apart from the white around the shape.
Colour GraniteColour(int u, int v) {
  return Rgb(static_cast<std::uint8_t>(60 + u % 150), static_cast<std::uint8_t>(40 + v % 150), 20);
}

// White around the shape matters: the granite is combined with the picture by a bitwise and, and
// white leaves the pixel beneath as it was.
Bitmap ShapedGranite(int wg, int hg) {
  Bitmap granit(wg, hg, kWhite);
  for (int v = 0; v < hg; ++v) {
    for (int u = 0; u < wg; ++u) {
      if (InShape(u, v, wg, hg)) granit.SetPixel(u, v, GraniteColour(u, v));
    }
  }
  return granit;
}

// The mask uses the same InShape test as the granite, white inside and black outside. If the two
// disagreed, pixels along the edge would mix rock and granite.
Bitmap ShapedMask(int wg, int hg) {
  Bitmap mask(wg, hg, kBlack);
  for (int v = 0; v < hg; ++v) {
    for (int u = 0; u < wg; ++u) {
      if (InShape(u, v, wg, hg)) mask.SetPixel(u, v, kWhite);
    }
  }
  return mask;
}

// Rock with background pixels scattered through it, so that the pluton's box covers both.
Bitmap RockAndWater() {
  Bitmap picture = Patterned(kW, kH, 9);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // One pixel in five is background, shifted from row to row, so the drawing is tried over
      // both kinds of pixel throughout the box.
      if ((x + 2 * y) % 5 == 0) picture.SetPixel(x, y, kBackground);
    }
  }
  return picture;
}

TEST(PousseGranite, DrawsTheShapeAtItsPlaceAndLeavesEverythingElse) {
  struct Case {
    const char* name;
    int sommet;
    int wg;
    int hg;
    int decalage;
    int top;   // first row of the pluton
    int left;  // first column of the pluton
  };
  // The top is the lower on screen of the summit and kH - hg: with hg = 100 that is max(205, 269)
  // = 269, but max(305, 269) = 305, where the rows that no longer fit are cut off at the bottom.
  // The left column is kW - decalage - wg, for example 400 - 100 - 201 = 99.
  const Case kCases[] = {
      {"room to spare: stands on the bottom edge", 205, 120, 100, 0, 269, 280},
      {"exactly room for the whole picture", 269, 120, 100, 0, 269, 280},
      {"short of room: rises to its summit", 305, 120, 100, 0, 305, 280},
      {"eleven rows at the limit", 358, 120, 100, 0, 358, 280},
      {"half as wide as the section, centred", 205, 200, 160, 100, 209, 100},
      {"shifted by an odd half width", 205, 201, 160, 100, 209, 99},
      {"wider than the section", 205, 450, 100, 0, 269, -50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bitmap before = RockAndWater();
    const Bitmap granit = ShapedGranite(c.wg, c.hg);
    Canvas canvas(before);

    PousseGranite(canvas, c.sommet, granit, ShapedMask(c.wg, c.hg), c.decalage);

    Bitmap expected = before;
    for (int y = c.top; y < kH; ++y) {
      // Cuts the pluton to the section. With left = -50, picture column 0 shows granite column 50.
      for (int x = std::max(c.left, 0); x < std::min(c.left + c.wg, kW); ++x) {
        if (InShape(x - c.left, y - c.top, c.wg, c.hg)) {
          expected.SetPixel(x, y, GraniteColour(x - c.left, y - c.top));
        }
      }
    }
    EXPECT_EQ(canvas.Picture(), expected);
    // Drawing uses other copy modes on the way; the canvas must come back in plain copy or later
    // copies would blend.
    EXPECT_EQ(canvas.copy_mode, CopyMode::kSrcCopy);
  }
}

TEST(PousseGranite, EqualsTheLiteralCopiesForEveryPlaceAndSize) {
  struct Size {
    int w;
    int h;
  };
  unsigned seed = 60;
  for (const Size picture : {Size{1, 369}, Size{40, 369}, Size{401, 369}}) {
    for (const Size granite : {Size{1, 1}, Size{30, 20}, Size{401, 369}, Size{500, 400}}) {
      // The summits include rows above the picture and below its last row, 368, where nothing is
      // shown.
      for (int sommet : {-5, 0, 100, 368, 400}) {
        // An offset of 1000 pushes even the widest pluton past the left edge.
        for (int decalage : {0, 15, 1000}) {
          SCOPED_TRACE(std::to_string(picture.w) + " " + std::to_string(granite.w) + "x" +
                       std::to_string(granite.h) + " top " + std::to_string(sommet) + " offset " +
                       std::to_string(decalage));
          const Bitmap before = Patterned(picture.w, picture.h, ++seed);
          const Bitmap granit = Patterned(granite.w, granite.h, ++seed);
          Bitmap mask(granite.w, granite.h, kWhite);
          for (int y = 0; y < granite.h; ++y) {
            for (int x = 0; x < granite.w; ++x) {
              // Cells of 3 x 2 pixels unrelated to the granite's colours: black cells lie over
              // granite that is not made white there, so the two passes are compared where they
              // really mix colours.
              if ((x / 3 + y / 2) % 2) mask.SetPixel(x, y, kBlack);
            }
          }
          Canvas fast = testing::SectionCanvas(before);
          Canvas literal = testing::SectionCanvas(before);
          PousseGranite(fast, sommet, granit, mask, decalage);
          testing::LiteralPousseGranite(literal, sommet, granit, mask, decalage);
          ASSERT_EQ(fast.Picture(), literal.Picture());
          EXPECT_EQ(fast.copy_mode, CopyMode::kSrcCopy);
        }
      }
    }
  }
}

TEST(PousseGranite, ReadsTheMaskOverTheGranitePictureOnly) {
  const int wg = 100;
  const int hg = 60;
  const Colour kGranite = Rgb(200, 120, 140);
  const Bitmap granit(wg, hg, kGranite);
  struct Case {
    const char* name;
    Bitmap mask;
  };
  // A mask larger than the granite picture is cut to it: its extra, black part is never read as
  // if it were stretched in. A smaller one leaves the uncovered part to the granite pass alone.
  Bitmap larger(wg + 40, hg + 30, kBlack);
  // The white part matches the granite picture exactly. Were the whole 140 x 90 mask squeezed into
  // 100 x 60, black would reach the drawn area.
  for (int v = 0; v < hg; ++v) {
    for (int u = 0; u < wg; ++u) larger.SetPixel(u, v, kWhite);
  }
  const Case kCases[] = {{"larger", larger}, {"smaller", Bitmap(wg / 2, hg / 2, kWhite)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bitmap before = RockAndWater();
    Canvas canvas(before);

    PousseGranite(canvas, 0, granit, c.mask, 0);

    Bitmap expected = before;
    for (int v = 0; v < hg; ++v) {
      for (int u = 0; u < wg; ++u) {
        // With no offset and a summit of 0, the box stands in the bottom right corner: columns 300
        // to 399, rows 309 to 368.
        const int x = kW - wg + u;
        const int y = kH - hg + v;
        // Contains comes first because the smaller mask has no pixel for part of the box.
        const bool masked = c.mask.Contains(u, v) && c.mask.Pixel(u, v) == kWhite;
        // Under white mask the granite replaces the rock; elsewhere the colours are combined bit
        // by bit, so a red of 100 over the granite's 200 becomes 64.
        expected.SetPixel(x, y, masked ? kGranite : (before.Pixel(x, y) & kGranite));
      }
    }
    EXPECT_EQ(canvas.Picture(), expected);
  }
}

// The pluton's own check against the pluton drawn, and the aureole baked after it: a change of
// its shape shows whatever the aureole does.
TEST(PousseGraniteChange, TellsWhereThePlutonChangesThePicture) {
  const Bitmap before = RockAndWater();
  const Bitmap shaped = ShapedGranite(120, 100);
  const Bitmap shaped_mask = ShapedMask(120, 100);
  Canvas shaped_drawn(before);
  // Since the shaped granite is white outside its shape, drawing it leaves the surrounding rock
  // alone, and a second drawing on the same spot changes nothing.
  PousseGranite(shaped_drawn, 205, shaped, shaped_mask, 0);
  // A granite of one colour through the shaped mask also takes the colour's bits off the rock
  // around the shape; once drawn, the same picture with that rock as it was changes only there.
  const Bitmap plain(120, 100, Rgb(200, 120, 140));
  Canvas plain_drawn(before);
  PousseGranite(plain_drawn, 205, plain, shaped_mask, 0);
  Bitmap shape_only = plain_drawn.Picture();
  for (int v = 0; v < 100; ++v) {
    for (int u = 0; u < 120; ++u) {
      // Only the pixels outside the shape are put back, so the granite is already in place there
      // and the next drawing can differ around it alone.
      if (!InShape(u, v, 120, 100))
        shape_only.SetPixel(kW - 120 + u, kH - 100 + v, before.Pixel(kW - 120 + u, kH - 100 + v));
    }
  }
  struct Case {
    const char* name;
    Bitmap picture;
    int sommet;
    Bitmap granit;
    Bitmap mask;
    int decalage;
    PlutonChange change;
  };
  // With a summit of 300 the pluton's first 69 rows appear from row 300 instead of 269, and an
  // offset of 60 moves its left column from 280 to 220: both alter a picture that already holds
  // it. A summit of kH leaves no row to draw.
  const Case kCases[] = {
      {"on rock and water", before, 205, shaped, shaped_mask, 0, PlutonChange::kInShape},
      {"drawn there already", shaped_drawn.Picture(), 205, shaped, shaped_mask, 0,
       PlutonChange::kNowhere},
      {"its top rows shown lower", shaped_drawn.Picture(), 300, shaped, shaped_mask, 0,
       PlutonChange::kInShape},
      {"centred", shaped_drawn.Picture(), 205, shaped, shaped_mask, 60, PlutonChange::kInShape},
      {"the rock around the shape as it was", shape_only, 205, plain, shaped_mask, 0,
       PlutonChange::kOutsideShape},
      {"no row shown", before, kH, shaped, shaped_mask, 0, PlutonChange::kNowhere},
      {"beyond the left edge", before, 205, shaped, shaped_mask, 1000, PlutonChange::kNowhere},
      {"a mask of another size", before, 205, shaped, ShapedMask(60, 100), 0,
       PlutonChange::kUntold},
  };
  const Bitmap corneenne = Patterned(5, 11, 15);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PousseGraniteChange(c.picture, c.sommet, c.granit, c.mask, c.decalage), c.change);
    Canvas drawn = testing::SectionCanvas(c.picture);
    PousseGranite(drawn, c.sommet, c.granit, c.mask, c.decalage);
    // kUntold makes no promise about the picture, so there is nothing to compare it with.
    if (c.change != PlutonChange::kUntold) {
      EXPECT_EQ(drawn.Picture() != c.picture, c.change != PlutonChange::kNowhere);
    }
    Aureole(drawn.Picture(), c.sommet, c.granit, c.mask, c.decalage, corneenne);
    // Just this answer promises a different final picture. After the others the aureole may or may
    // not alter something, so no claim is made.
    if (c.change == PlutonChange::kInShape) {
      EXPECT_NE(drawn.Picture(), c.picture);
    }
  }
}

class GraniteClickTest : public ::testing::Test {
 protected:
  // A rectangle pluton of `wg` x `hg` and a base layer `h1` rows high.
  void Reset(int h1 = 80, int wg = 200, int hg = 160) {
    // The base layer sets the surface: 80 rows put it on row 369 - 80 = 289, so the summit comes
    // to 294.
    WriteTextures(folder_.Path(), kW, h1, 40, wg, hg);
    section_.Debut(outside_);
    outside_.calls.clear();
  }

  // The section takes the folder's path on construction, so the folder must be declared first; it
  // also outlives the section.
  TempFolder folder_;
  Section section_{folder_.Path()};
  RecordingOutside outside_;
};

TEST_F(GraniteClickTest, PlacesThePlutonFromTheModeAndTheChoiceAndLabelsItFromItsOffset) {
  struct Case {
    const char* name;
    bool dialogue;
    int choice;
    int h1;
    int wg;
    int hg;
    int offset;
    std::string label;
    int top;
  };
  const std::string kCentre = std::string(kGranite) + kSuffixCentre;
  // Centring sets the offset to half the pluton's width, cut to a whole number: 201 / 2 = 100, and
  // 1 / 2 = 0. The label follows the offset and not the choice, so the pluton one column wide gets
  // the plain name. A height of 60 stands on the bottom edge, 369 - 60 = 309, below the summit row
  // of 294.
  const Case kCases[] = {
      {"standard, dialog selection ignored", false, 0, 80, 200, 160, 0, kGranite, 294},
      {"standard, room to spare", false, 1, 80, 200, 60, 0, kGranite, 309},
      {"standard, surface on row 353", false, 1, 16, 200, 160, 0, kGranite, 358},
      {"centred", true, 0, 80, 200, 160, 100, kCentre, 294},
      {"centred, odd width", true, 0, 80, 201, 160, 100, kCentre, 294},
      {"centred, one column wide: no offset", true, 0, 80, 1, 160, 0, kGranite, 294},
      {"shifted", true, 1, 80, 200, 160, 0, kGranite, 294},
      {"unknown choice", true, 4, 80, 200, 160, 0, kGranite, 294},
  };
  const Colour kGraniteColour = Rgb(200, 120, 140);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reset(c.h1, c.wg, c.hg);
    outside_.dialogue_mode = c.dialogue;
    outside_.position_choice = c.choice;
    const Bitmap before = section_.Observe.Picture();

    GraniteClick(section_, outside_);

    std::vector<std::string> expected_calls = {"BusyCursor", "StopSound", "PlayWave Granite.Wav",
                                               "NormalCursor"};
    // The dialog is the first call, ahead of the busy cursor.
    if (c.dialogue) expected_calls.insert(expected_calls.begin(), "DemandePosition");
    EXPECT_EQ(outside_.calls, expected_calls);
    EXPECT_EQ(section_.DecalageGranite, c.offset);
    EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, c.label}));
    EXPECT_TRUE(section_.annuler_enabled);
    // The snapshot holds the picture from before the pluton, so it must be written ahead of the
    // drawing.
    EXPECT_EQ(ReadBmpFile(folder_.Path() / kSnapshotName), before);
    Bitmap expected = before;
    const int right = kW - c.offset;
    for (int y = c.top; y < kH; ++y) {
      // This fixture's pluton is a full rectangle of one colour, so its box is filled without
      // consulting a mask.
      for (int x = right - c.wg; x < right; ++x) expected.SetPixel(x, y, kGraniteColour);
    }
    EXPECT_EQ(section_.Observe.Picture(), expected);
  }
}

TEST_F(GraniteClickTest, CentredHalfWidthPlutonCoversTheMiddleColumns) {
  Reset();
  outside_.dialogue_mode = true;
  outside_.position_choice = 0;
  // Offset 100 and width 200 give columns 400 - 100 - 200 = 100 to 299; the pixels on either side
  // of both edges are tested.
  GraniteClick(section_, outside_);
  const Bitmap& picture = section_.Observe.Picture();
  const Colour kGraniteColour = Rgb(200, 120, 140);
  EXPECT_NE(picture.Pixel(99, 368), kGraniteColour);
  EXPECT_EQ(picture.Pixel(100, 368), kGraniteColour);
  EXPECT_EQ(picture.Pixel(299, 368), kGraniteColour);
  EXPECT_NE(picture.Pixel(300, 368), kGraniteColour);
}

TEST_F(GraniteClickTest, RefusedPlutonChangesNothingButTheDialogWasShown) {
  for (bool dialogue : {false, true}) {
    SCOPED_TRACE(dialogue ? "dialogue" : "standard");
    // 354 + 15 = 369 is one row past the picture, the first surface to be refused.
    Reset(15);  // surface on row 354
    outside_.dialogue_mode = dialogue;
    outside_.position_choice = 0;
    const Bitmap before = section_.Observe.Picture();

    GraniteClick(section_, outside_);

    // Unlike a refused dyke, a refused pluton touches neither cursor nor sound: the check comes
    // after the dialog but before the busy cursor.
    EXPECT_EQ(outside_.calls,
              dialogue ? std::vector<std::string>{"DemandePosition"} : std::vector<std::string>{});
    EXPECT_EQ(section_.Observe.Picture(), before);
    EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
    EXPECT_FALSE(section_.annuler_enabled);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kSnapshotName));
  }
}

TEST_F(GraniteClickTest, FollowingCopiesArePlainAgain) {
  Reset();
  GraniteClick(section_, outside_);
  const Bitmap layer = Patterned(kW, 100, 21);

  // Covers rows 269 to 368, where the pluton was just drawn. If the click left a blending copy
  // mode on the canvas, granite would show through the layer.
  section_.Observe.CopyRect({0, 269, kW, kH}, layer, {0, 0, kW, 100});

  for (int y = 269; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(section_.Observe.Pixels(x, y), layer.Pixel(x, y - 269)) << x << ", " << y;
    }
  }
}

TEST_F(GraniteClickTest, FailedSnapshotStopsBeforeThePlutonAndGivesTheCursorBack) {
  Reset();
  // A directory in the snapshot's place makes writing it fail.
  std::filesystem::create_directory(folder_.Path() / kSnapshotName);
  const Bitmap before = section_.Observe.Picture();

  EXPECT_THROW(GraniteClick(section_, outside_), Error);

  // The wave is already requested when the snapshot fails, so it stays in the list, and the cursor
  // is still given back last.
  EXPECT_EQ(outside_.calls, (std::vector<std::string>{"BusyCursor", "StopSound",
                                                      "PlayWave Granite.Wav", "NormalCursor"}));
  // Neither picture, history nor undo may hint at a pluton that was never drawn.
  EXPECT_EQ(section_.Observe.Picture(), before);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section_.annuler_enabled);
}

// « avec auréole », ticked in the position's dialog, bakes the rock around the new pluton; in the
// Standard mode the box is not read and the pluton is drawn as without it.
TEST_F(GraniteClickTest, TheAureoleTickedInTheDialogueModeBakesTheRockAndNamesItself) {
  struct Case {
    const char* name;
    bool dialogue;
    int choice;
    bool aureole;
    std::string label;
  };
  const std::string granite = kGranite;
  const Case kCases[] = {
      {"standard, the box ticked aside", false, 0, false, granite},
      {"on the right", true, 1, true, granite + kSuffixAureole},
      {"centred", true, 0, true, granite + kSuffixCentre + kSuffixAureole},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reset(80, 120, 100);
    outside_.dialogue_mode = c.dialogue;
    outside_.position_choice = c.choice;
    // Ticked in each case, so the standard row proves that the box is ignored without the dialog.
    outside_.avec_aureole = true;
    // A copy taken before the click, on which the same steps are replayed by hand.
    Canvas expected = section_.Observe;

    GraniteClick(section_, outside_);

    EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, c.label}));
    std::vector<std::string> expected_calls = {"BusyCursor", "StopSound", "PlayWave Granite.Wav",
                                               "NormalCursor"};
    if (c.dialogue) expected_calls.insert(expected_calls.begin(), "DemandePosition");
    EXPECT_EQ(outside_.calls, expected_calls);
    int sommet = 0;
    ASSERT_TRUE(GranitPossible(expected.Picture(), sommet));
    // The offset comes from the section as the click left it, so this comparison does not check
    // the offset itself; the label does so for centring.
    PousseGranite(expected, sommet, section_.ImGranit, section_.ImGranit0,
                  section_.DecalageGranite);
    // Aureole changes the picture in place, so the pluton without it has to be copied first.
    const Bitmap without = expected.Picture();
    if (c.aureole) {
      Aureole(expected.Picture(), sommet, section_.ImGranit, section_.ImGranit0,
              section_.DecalageGranite, section_.ImCorneenne);
      // Makes sure the baking is visible, or a click that skipped it would pass the last
      // comparison.
      EXPECT_NE(expected.Picture(), without);
    }
    EXPECT_EQ(section_.Observe.Picture(), expected.Picture());
  }
}

}  // namespace
}  // namespace terravel::granite_test
