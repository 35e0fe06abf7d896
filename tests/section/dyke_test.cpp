// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/dyke.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "section/labels.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::dyke_test {
namespace {

using testing::Patterned;

// Checks a dyke painted as a slanted band of texture through the rock of a section picture. The
// first tests work on bare bitmaps: FilonLeft gives the band's first column on a row, and its
// results then predict what Filon paints and where FilonPossible finds rock, while slow literal
// versions take over for odd sizes. The click tests run FilonClick on a section kept in a
// temporary folder and compare outside calls, history, snapshot and picture. They call Reset
// first, because the fixture has no set-up of its own.
constexpr int kW = 400;
constexpr int kH = 369;
constexpr FilonPlace kPlaces[] = {FilonPlace::kGauche, FilonPlace::kCentre, FilonPlace::kDroite};

// Traceable rock under water whose depth changes from column to column, with pockets of water
// under the rock and a lens of water touching the bottom row.
Bitmap Landscape(int w, int h, unsigned seed) {
  Bitmap picture = Patterned(w, h, seed);
  for (int x = 0; x < w; ++x) {
    // With h = 369 the surface is 123 + (7x mod 124): row 123 in column 0, row 130 in column 1,
    // and never below row 246, so rock is left in each column. With h = 1 it is row 0, and there
    // is no open water.
    const int surface = h / 3 + (x * 7) % (h / 3 + 1);
    for (int y = 0; y < surface; ++y) picture.SetPixel(x, y, kBackground);
    for (int y = surface; y < h; ++y) {
      // 5 and 23 share no factor, so a column gets one pocket pixel in each 23 rows of rock.
      // Painting that stopped at the first water under the surface would fall short here.
      if ((x * 3 + y * 5) % 23 == 0) picture.SetPixel(x, y, kBackground);
    }
  }
  // For a width of 400 the lens spans columns 200 to 249; below a width of 8 it is empty, because
  // w / 8 is 0.
  for (int x = w / 2; x < w / 2 + w / 8; ++x) picture.SetPixel(x, h - 1, kBackground);
  return picture;
}

TEST(FilonLeft, ClimbsOneColumnEveryEightRowsAboutThePlaceColumn) {
  struct Case {
    FilonPlace place;
    int width;
    int y;
    int left;
  };
  // W = 400: the places are columns 100, 200 and 300; the band's shift runs from -23 on the
  // bottom row to +23 on the top row.
  const Case kCases[] = {
      {FilonPlace::kCentre, kFilonEtroit, 368, 173}, {FilonPlace::kCentre, kFilonEtroit, 184, 196},
      {FilonPlace::kCentre, kFilonEtroit, 0, 219},   {FilonPlace::kCentre, kFilonEtroit, 361, 173},
      {FilonPlace::kCentre, kFilonEtroit, 360, 174}, {FilonPlace::kGauche, kFilonLarge, 184, 92},
      {FilonPlace::kDroite, kFilonLarge, 368, 269},
  };
  // Rows 361 and 360 pin the rounding. Counted from row 184, row 361 gives -177 / 8 = -22.1, which
  // must go down to -23 (196 - 23 = 173); integer division alone would cut it to -22. Row 360 is
  // exactly -22, hence 174.
  for (const Case& c : kCases) {
    SCOPED_TRACE("row " + std::to_string(c.y));
    EXPECT_EQ(FilonLeft(kW, kH, c.place, c.width, c.y), c.left);
  }
}

TEST(Filon, PaintsTheRockOfItsBandAndLeavesTheWaterAndEverythingElse) {
  const Bitmap before = Landscape(kW, kH, 3);
  const Bitmap filon = Patterned(13, 7, 4);
  for (const FilonPlace place : kPlaces) {
    for (const int width : {kFilonEtroit, kFilonLarge}) {
      // Filon paints in place, so each place and width starts from a fresh copy.
      Bitmap picture = before;
      Filon(picture, filon, place, width);
      int painted = 0;
      for (int y = 0; y < kH; ++y) {
        const int left = FilonLeft(kW, kH, place, width, y);
        for (int x = 0; x < kW; ++x) {
          const Colour was = before.Pixel(x, y);
          const bool in_band = x >= left && x < left + width;
          // The texture is tiled from the picture's corner and not from the band's edge: column
          // 200 takes texture column 200 % 13 = 5 whichever place or width is tested.
          const Colour expected = in_band && was != kBackground ? filon.Pixel(x % 13, y % 7) : was;
          ASSERT_EQ(picture.Pixel(x, y), expected) << x << ", " << y;
          // Rock that already has the texture's colour is not counted, one reason why the bound
          // below is looser than the rock's share of the band.
          painted += expected != was;
        }
      }
      // The water covers a third to two thirds of each column: the rest of the band is rock.
      EXPECT_GT(painted, width * kH / 4);
    }
  }
}

TEST(Filon, EqualsTheLiteralDefinitionOverPlacesWidthsTexturesAndPictureSizes) {
  struct Size {
    int w;
    int h;
  };
  unsigned seed = 20;
  for (const Size picture :
       {Size{1, 369}, Size{3, 1}, Size{17, 40}, Size{64, 369}, Size{401, 369}}) {
    // The empty size stands for a missing texture, which both versions must handle alike.
    for (const Size texture : {Size{1, 1}, Size{5, 3}, Size{401, 369}, Size{0, 0}}) {
      for (const FilonPlace place : kPlaces) {
        // A width of 2000 exceeds the widest picture, 401 columns, so the band has to be cut at
        // the picture's edges.
        for (const int width : {1, kFilonEtroit, kFilonLarge, 2000}) {
          SCOPED_TRACE(std::to_string(picture.w) + "x" + std::to_string(picture.h) + " texture " +
                       std::to_string(texture.w) + " place " +
                       std::to_string(static_cast<int>(place)) + " width " + std::to_string(width));
          const Bitmap before = Landscape(picture.w, picture.h, ++seed);
          const Bitmap filon = texture.w > 0 ? Patterned(texture.w, texture.h, ++seed) : Bitmap();
          Bitmap fast = before;
          Bitmap literal = before;
          Filon(fast, filon, place, width);
          testing::LiteralFilon(literal, filon, place, width);
          ASSERT_EQ(fast, literal);
          // The question is put to the untouched picture, the one a caller holds before deciding
          // to paint.
          EXPECT_EQ(FilonPossible(before, filon, place, width),
                    testing::LiteralFilonPossible(before, filon, place, width));
        }
      }
    }
  }
}

TEST(FilonChanges, TellsWhetherTheDykeChangesThePictureOverPlacesWidthsAndSizes) {
  struct Size {
    int w;
    int h;
  };
  unsigned seed = 40;
  for (const Size picture : {Size{1, 369}, Size{17, 40}, Size{401, 369}}) {
    for (const Size texture : {Size{1, 1}, Size{5, 3}, Size{0, 0}}) {
      for (const FilonPlace place : kPlaces) {
        for (const int width : {1, kFilonEtroit, kFilonLarge, 2000}) {
          SCOPED_TRACE(std::to_string(picture.w) + "x" + std::to_string(picture.h) + " texture " +
                       std::to_string(texture.w) + " place " +
                       std::to_string(static_cast<int>(place)) + " width " + std::to_string(width));
          const Bitmap filon = texture.w > 0 ? Patterned(texture.w, texture.h, ++seed) : Bitmap();
          const Bitmap landscape = Landscape(picture.w, picture.h, ++seed);
          Bitmap dyked = landscape;
          Filon(dyked, filon, place, width);
          // The dyke there already, but for its lowest rock pixel.
          Bitmap all_but_one = dyked;
          // Scans from the bottom row up and puts back the first pixel the dyke changed, so that
          // the right answer hangs on one low pixel. If the dyke changed nothing, all_but_one
          // stays equal to dyked.
          for (int y = picture.h - 1, done = 0; y >= 0 && !done; --y) {
            for (int x = 0; x < picture.w && !done; ++x) {
              if (dyked.Pixel(x, y) != landscape.Pixel(x, y)) {
                all_but_one.SetPixel(x, y, landscape.Pixel(x, y));
                done = 1;
              }
            }
          }
          // True when painting altered at least one pixel; a missing texture therefore makes it
          // false even with rock in the band.
          const bool rock_in_band = dyked != landscape;
          struct Case {
            const char* name;
            const Bitmap* picture;
            bool changes;
          };
          const Bitmap water(picture.w, picture.h, kBackground);
          // A second dyke over the first changes nothing, because the tiling depends on the
          // pixel's position alone. The cases hold pointers to the bitmaps above, which must
          // outlive the loop.
          const Case kCases[] = {{"landscape", &landscape, rock_in_band},
                                 {"dyked", &dyked, false},
                                 {"dyked but for a pixel", &all_but_one, rock_in_band},
                                 {"water", &water, false}};
          for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(FilonChanges(*c.picture, filon, place, width), c.changes);
            Bitmap after = *c.picture;
            Filon(after, filon, place, width);
            // The expected answer is itself tested against a real painting, so a wrong entry in
            // the table cannot pass unseen.
            EXPECT_EQ(after != *c.picture, c.changes);
          }
        }
      }
    }
  }
}

TEST(FilonPossible, NeedsRockUnderItsPathAndATexture) {
  const Bitmap filon = Patterned(5, 5, 7);
  // The band leans right going up: its left edge is column 219 on row 0 and 173 on row 368. Those
  // two rows are its extremes, so a pixel just beyond either edge there lies outside the band on
  // the other rows too.
  const int left_top = FilonLeft(kW, kH, FilonPlace::kCentre, kFilonEtroit, 0);
  const int left_bottom = FilonLeft(kW, kH, FilonPlace::kCentre, kFilonEtroit, kH - 1);
  struct Case {
    const char* name;
    Bitmap picture;
    Bitmap texture;
    bool possible;
  };
  Bitmap water(kW, kH, kBackground);
  Bitmap top_pixel = water;
  // The band covers left to left + width - 1, so this is its last column on row 0, and one step
  // further right is already outside.
  top_pixel.SetPixel(left_top + kFilonEtroit - 1, 0, Rgb(1, 2, 3));
  Bitmap beside_on_top = water;
  beside_on_top.SetPixel(left_top + kFilonEtroit, 0, Rgb(1, 2, 3));
  Bitmap beside_on_bottom = water;
  beside_on_bottom.SetPixel(left_bottom - 1, kH - 1, Rgb(1, 2, 3));
  Bitmap near_blue = water;
  // Only the exact background colour is water; this neighbouring blue has to count as rock.
  near_blue.SetPixel(left_bottom, kH - 1, Rgb(0, 0, 254));
  const Case kCases[] = {
      {"a section of rock", Landscape(kW, kH, 1), filon, true},
      {"all water", water, filon, false},
      {"one rock pixel in the band's top row", top_pixel, filon, true},
      {"rock just right of the band's top row", beside_on_top, filon, false},
      {"rock just left of the band's bottom row", beside_on_bottom, filon, false},
      {"a near blue is rock", near_blue, filon, true},
      {"no texture", Landscape(kW, kH, 1), Bitmap(), false},
      {"an empty picture", Bitmap(), filon, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FilonPossible(c.picture, c.texture, FilonPlace::kCentre, kFilonEtroit), c.possible);
  }
}

class FilonClickTest : public ::testing::Test {
 protected:
  void Reset() {
    testing::WriteTextures(folder_.Path(), kW);
    // Debut comes after the textures are written to the folder the section was given. Its own
    // outside calls are then dropped, so that the tests see those of the click alone.
    section_.Debut(outside_);
    outside_.calls.clear();
  }

  // The folder is declared before the section, which takes its path on construction and is
  // destroyed ahead of it.
  testing::TempFolder folder_;
  Section section_{folder_.Path()};
  testing::RecordingOutside outside_;
};

TEST_F(FilonClickTest, PlacesTheDykeFromTheModeAndTheDialogAndLabelsIt) {
  struct Case {
    const char* name;
    bool dialogue;
    int place_choice;
    bool large;
    FilonPlace place;
    int width;
    std::string label;
  };
  const std::string filon = kFilon;
  const Case kCases[] = {
      {"standard, the dialog's choices aside", false, 0, true, FilonPlace::kDroite, kFilonEtroit,
       filon},
      {"à gauche, large", true, 0, true, FilonPlace::kGauche, kFilonLarge,
       filon + kSuffixLarge + kSuffixAGauche},
      {"centré", true, 1, false, FilonPlace::kCentre, kFilonEtroit, filon + kSuffixCentre},
      {"à droite, large", true, 2, true, FilonPlace::kDroite, kFilonLarge, filon + kSuffixLarge},
      {"an unknown place: on the right", true, 5, false, FilonPlace::kDroite, kFilonEtroit, filon},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reset();
    outside_.dialogue_mode = c.dialogue;
    outside_.filon_place_choice = c.place_choice;
    outside_.filon_large = c.large;
    const Bitmap before = section_.Observe.Picture();

    FilonClick(section_, outside_);

    std::vector<std::string> expected_calls = {"BusyCursor", "StopSound", "PlayWave Granite.Wav",
                                               "NormalCursor"};
    // The dialog is asked before the cursor turns busy, hence the insertion at the front.
    if (c.dialogue) expected_calls.insert(expected_calls.begin(), "DemandePlaceFilon");
    EXPECT_EQ(outside_.calls, expected_calls);
    EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, c.label}));
    EXPECT_TRUE(section_.annuler_enabled);
    // The snapshot must hold the picture from before the dyke, so it has to be written ahead of
    // the painting.
    EXPECT_EQ(ReadBmpFile(folder_.Path() / kSnapshotName), before);
    Bitmap expected = before;
    Filon(expected, section_.ImFilon, c.place, c.width);
    // Guards the next comparison: if the dyke altered nothing, a click that painted nothing would
    // pass it.
    EXPECT_NE(expected, before);
    EXPECT_EQ(section_.Observe.Picture(), expected);
  }
}

TEST_F(FilonClickTest, RefusedDykeChangesNothingButTheCursorAndTheSound) {
  for (const bool dialogue : {false, true}) {
    SCOPED_TRACE(dialogue ? "dialogue" : "standard");
    Reset();
    section_.Observe.FillRect(section_.Observe.Picture().Bounds());  // water everywhere
    outside_.dialogue_mode = dialogue;
    const Bitmap before = section_.Observe.Picture();

    FilonClick(section_, outside_);

    // The refusal comes after the cursor and sound calls, so the cursor must be given back, and no
    // wave is played.
    std::vector<std::string> expected_calls = {"BusyCursor", "StopSound", "NormalCursor"};
    if (dialogue) expected_calls.insert(expected_calls.begin(), "DemandePlaceFilon");
    EXPECT_EQ(outside_.calls, expected_calls);
    EXPECT_EQ(section_.Observe.Picture(), before);
    EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
    EXPECT_FALSE(section_.annuler_enabled);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kSnapshotName));
  }
}

TEST_F(FilonClickTest, FailedSnapshotStopsBeforeTheDykeAndGivesTheCursorBack) {
  Reset();
  // A directory under the snapshot's name keeps a file from being written there, which makes the
  // click throw.
  std::filesystem::create_directory(folder_.Path() / kSnapshotName);
  const Bitmap before = section_.Observe.Picture();
  EXPECT_THROW(FilonClick(section_, outside_), Error);
  // The cursor must come back although the click leaves by an exception.
  EXPECT_EQ(outside_.calls.back(), "NormalCursor");
  EXPECT_EQ(section_.Observe.Picture(), before);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
}

}  // namespace
}  // namespace terravel::dyke_test
