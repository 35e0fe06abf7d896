// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/data_files.h"
#include "assets/help.h"
#include "assets/icon.h"
#include "assets/sounds.h"
#include "assets/textures.h"
#include "files/own_files.h"
#include "grading/principles.h"
#include "platform/bmp.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "section/granite.h"
#include "tests/support/fixtures.h"
#include "tests/support/language.h"

namespace terravel::assets_test {
namespace {

// Keeps a texture beside its name, so that a failure inside a loop over all of them can say which
// one is wrong.
struct NamedTexture {
  const char* name;
  Bitmap picture;
};

// Draws all seven afresh at each call. "Granit0" is the black and white mask and no rock, so a
// test that compares rocks has to leave it out by name.
std::vector<NamedTexture> Textures() {
  return {{"Couche1", MakeCouche1()},    {"Couche2", MakeCouche2()}, {"Couche3", MakeCouche3()},
          {"Granit", MakeGranit()},      {"Granit0", MakeGranit0()}, {"Filon", MakeFilon()},
          {"Corneenne", MakeCorneenne()}};
}

TEST(Textures, HaveTheSizesTheSectionExpects) {
  const Bitmap c1 = MakeCouche1();
  EXPECT_EQ(c1.Width(), 401);  // fills the picture frame
  EXPECT_GE(c1.Height(), 60);
  EXPECT_LE(c1.Height(), 100);
  const Bitmap c2 = MakeCouche2();
  EXPECT_EQ(c2.Width(), 401);
  EXPECT_EQ(c2.Height(), 40);
  const Bitmap c3 = MakeCouche3();
  // A lower bound, not an exact size: the picture must cover a section 369 rows high, the height
  // of the water the pluton is drawn on further down.
  EXPECT_GE(c3.Width(), 401);
  EXPECT_GE(c3.Height(), 369);
  const Bitmap granit = MakeGranit();
  const Bitmap mask = MakeGranit0();
  EXPECT_EQ(granit.Width(), 200);
  EXPECT_EQ(granit.Height(), 160);
  // Tied to the granite and not to 200 by 160 again: the pluton tests read both pictures at the
  // same x and y, so the two sizes have to change together.
  EXPECT_EQ(mask.Width(), granit.Width());
  EXPECT_EQ(mask.Height(), granit.Height());
}

// The section's water is painted in kBackground. A texture holding that colour would have specks
// that look like water, so one such pixel is enough to fail.
TEST(Textures, HoldNoPureBluePixel) {
  for (const NamedTexture& t : Textures()) {
    EXPECT_EQ(std::count(t.picture.Pixels().begin(), t.picture.Pixels().end(), kBackground), 0)
        << t.name;
  }
}

// The mean of red, green and blue over the rock pixels of `picture` (white ones are outside it).
double MeanLevel(const Bitmap& picture) {
  double sum = 0;
  int count = 0;
  for (const Colour c : picture.Pixels()) {
    if (c == kWhite) continue;
    // Divided by 3.0, so the fraction is kept: levels 10, 10 and 11 give 10.33, where an integer
    // division would give 10.
    sum += (Red(c) + Green(c) + Blue(c)) / 3.0;
    ++count;
  }
  // Needs at least one pixel that is not white. With none the quotient is 0.0 / 0, not a number,
  // and a comparison with it fails.
  return sum / count;
}

TEST(Textures, DykeIsDarkerThanEveryRockItCutsAndHornfelsUnlikeTheRockItBakes) {
  const double dyke = MeanLevel(MakeFilon());
  const Bitmap hornfels = MakeCorneenne();
  for (const NamedTexture& t : Textures()) {
    // The names are C strings, so one side is made a std::string to compare the letters and not
    // the addresses. The dyke cannot be darker than itself, and the mask without its white pixels
    // is all black, with a mean of 0.
    if (t.name == std::string("Filon") || t.name == std::string("Granit0")) continue;
    SCOPED_TRACE(t.name);
    // The margin makes the difference visible, not just measurable: a dyke of mean 60 needs rocks
    // of mean above 80.
    EXPECT_LT(dyke + 20, MeanLevel(t.picture));
    // No pixel of the hornfels is one of the beds' or the granite's.
    if (t.name == std::string("Corneenne")) continue;
    // The granite's picture is white outside its shape, so white is in its set too, and the
    // hornfels may not hold a white pixel either.
    const std::set<Colour> rock(t.picture.Pixels().begin(), t.picture.Pixels().end());
    for (const Colour c : hornfels.Pixels()) ASSERT_EQ(rock.count(c), 0u);
  }
}

// These are the conditions for drawing the pluton in two passes, the mask first and the granite
// over it. They are checked pixel by pixel, since one wrong pixel leaves a speck on the section.
TEST(Pluton, MaskIsWhiteInsideBlackOutsideAndGraniteWhiteOutsideOnTheSameShape) {
  const Bitmap granit = MakeGranit();
  const Bitmap mask = MakeGranit0();
  int inside = 0;
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) {
      const Colour m = mask.Pixel(x, y);
      const Colour g = granit.Pixel(x, y);
      ASSERT_TRUE(m == kWhite || m == kBlack) << x << "," << y;
      if (m == kWhite) {
        ++inside;
        // White is what marks the outside in the granite picture. A white grain inside the shape
        // would stay white once drawn, and MeanLevel would skip it.
        ASSERT_NE(g, kWhite) << "granite pixel read as outside at " << x << "," << y;
        // A colour fills the low 24 bits. A bit set above them would make two colours that look
        // alike compare as different.
        ASSERT_EQ(g & 0xFF000000u, 0u);
      } else {
        // Combining a pixel with white by AND leaves it as it was, which is how the ground around
        // the pluton survives the second pass.
        ASSERT_EQ(g, kWhite) << "granite outside the shape at " << x << "," << y;
      }
    }
  }
  // Keeps the checks above from passing on a nearly empty mask: at 200 by 160 the shape must hold
  // more than 16000 pixels.
  EXPECT_GT(inside, mask.Width() * mask.Height() / 2);
}

TEST(Pluton, IsADomeStandingOnTheBottomRow) {
  const Bitmap mask = MakeGranit0();
  const int w = mask.Width();
  const int h = mask.Height();
  // The height of the shape in each column, measured from the bottom row and filled by the loop
  // below; the checks on the roof and the flanks read it.
  std::vector<int> heights(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    // Each column holds one unbroken run of the shape, which reaches the bottom row.
    int top = h;
    while (top > 0 && mask.Pixel(x, top - 1) == kWhite) --top;
    // The climb from the bottom stops at the first pixel that is not white, so all above it must
    // be black. A second white run higher up would be a hole or a floating piece.
    for (int y = 0; y < top; ++y) ASSERT_EQ(mask.Pixel(x, y), kBlack) << x << "," << y;
    // With 160 rows and a run that starts at row 40, the height is 120; a column with no white
    // pixel at the bottom gives 0.
    heights[static_cast<std::size_t>(x)] = h - top;
  }
  int base = 0;
  for (int x = 0; x < w; ++x) base += mask.Pixel(x, h - 1) == kWhite;
  // At a width of 200, at least 180 columns must touch the bottom row, so the pluton does not
  // stand on a narrow foot.
  EXPECT_GE(base, w * 9 / 10);
  // The roof reaches the top row, and no higher than the picture: the tallest column is whole.
  EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), h);
  // The middle column must reach eight tenths of the height, 128 rows of 160, and stand above the
  // columns a tenth of the width from either side, 20 and 179 of 200. That makes a dome and not a
  // block.
  const int middle = heights[static_cast<std::size_t>(w / 2)];
  EXPECT_GE(middle, h * 8 / 10);
  EXPECT_LT(heights[static_cast<std::size_t>(w / 10)], middle);
  EXPECT_LT(heights[static_cast<std::size_t>(w - 1 - w / 10)], middle);
}

TEST(Pluton, DrawnThroughItsMaskReplacesExactlyThePixelsInsideTheShape) {
  const Bitmap granit = MakeGranit();
  const Bitmap mask = MakeGranit0();
  const Bitmap before = testing::Patterned(granit.Width(), granit.Height(), 7);
  Canvas section(before);
  const Rect all{0, 0, granit.Width(), granit.Height()};
  // First pass, a bitwise OR with the mask: white turns the inside of the shape white, black
  // leaves the ground as it is. The order matters, since painting the mask last would leave a
  // white pluton.
  section.copy_mode = CopyMode::kSrcPaint;
  section.CopyRect(all, mask, all);
  // Second pass, a bitwise AND with the granite: on the white inside it gives the granite's own
  // colour, and the granite's white surround keeps the ground. A ground pixel 0x203040 inside
  // becomes 0xFFFFFF, then the granite's pixel; outside it stays 0x203040.
  section.copy_mode = CopyMode::kSrcAnd;
  section.CopyRect(all, granit, all);
  for (int y = 0; y < granit.Height(); ++y) {
    for (int x = 0; x < granit.Width(); ++x) {
      const Colour expected = mask.Pixel(x, y) == kWhite ? granit.Pixel(x, y) : before.Pixel(x, y);
      ASSERT_EQ(section.Pixels(x, y), expected) << x << "," << y;
    }
  }
}

// However few rows the section leaves it, a pluton shows: its top row holds granite.
TEST(Pluton, DrawsSomethingForEveryRiseOfOneRowOrMore) {
  const Bitmap granit = MakeGranit();
  const Bitmap mask = MakeGranit0();
  // Counts the white pixels of row 0, those outside the shape. A count below the width means that
  // at least one pixel of the row is granite.
  const int top_row =
      static_cast<int>(std::count(granit.Row(0), granit.Row(0) + granit.Width(), kWhite));
  EXPECT_LT(top_row, granit.Width()) << "granite in the top row of Granit.bmp";
  const Bitmap water(kSectionWidth, 369, kBackground);
  for (const int decalage : {0, kGranitWidth / 2}) {
    // Goes through rises of 1 to 369 rows at both offsets, 738 drawings. A rise of 1 passes row
    // 368 to PousseGranite, and a rise of 369 passes row 0.
    for (int rise = 1; rise <= water.Height(); ++rise) {
      // A new canvas for each rise: on a shared one the granite of an earlier rise would hide a
      // later one that draws nothing.
      Canvas section = testing::SectionCanvas(water);
      PousseGranite(section, water.Height() - rise, granit, mask, decalage);
      ASSERT_NE(section.Picture(), water) << "rise " << rise << ", offset " << decalage;
    }
  }
}

struct MeanColour {
  double r = 0, g = 0, b = 0;
  // The weights add up to 1, so a grey keeps its level: (100, 100, 100) gives 100. Green counts
  // most, as it does for the eye.
  double Luminance() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

// Averages the rows from `top` up to but not including `bottom`, over the whole width: 1 and 16
// take rows 1 to 15. The range must hold a row and lie within the picture, since the sums are
// divided by the pixel count.
MeanColour Mean(const Bitmap& bitmap, int top, int bottom) {
  MeanColour m;
  double n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Colour c = bitmap.Pixel(x, y);
      m.r += Red(c);
      m.g += Green(c);
      m.b += Blue(c);
      ++n;
    }
  }
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

// The straight-line distance in the colour cube: differences of 2, 3 and 6 give 7. Two layers of
// equal brightness can still be far apart in hue, which Luminance would miss.
double Distance(MeanColour p, MeanColour q) {
  return std::hypot(p.r - q.r, p.g - q.g, p.b - q.b);
}

TEST(Textures, LayersStandApartFromOneAnother) {
  const Bitmap c1 = MakeCouche1();
  const Bitmap c2 = MakeCouche2();
  const Bitmap c3 = MakeCouche3();
  // Taken over the full height, dark base included, so the base is compared with the layer as a
  // whole.
  const MeanColour layer = Mean(c2, 0, c2.Height());
  // A stacked layer shows where it starts: its base is a dark bed.
  const MeanColour base = Mean(c2, c2.Height() - 2, c2.Height());
  // With a layer of luminance 150, the two bottom rows must average below 105.
  EXPECT_LT(base.Luminance(), 0.7 * layer.Luminance());
  // The layer laid on the base sequence, and the fill of a relief, are told apart by colour.
  EXPECT_GT(Distance(layer, Mean(c1, 1, 16)), 30.0);
  EXPECT_GT(Distance(layer, Mean(c3, 0, 60)), 30.0);
}

// Reads a little-endian number of up to four bytes: 0x22 then 0x56 gives 0x5622, or 22050. The
// at() call throws on a position past the end, so a truncated file fails the test instead of
// yielding stray values.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= std::uint32_t{b.at(at + static_cast<std::size_t>(i))} << (8 * i);
  return v;
}

// Does not check its range: the caller makes sure that four bytes follow `at`, as the size check
// at the start of the sound test does.
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct NamedSound {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

std::vector<NamedSound> Sounds() {
  return {{"Sedime", MakeSedimeWav()},
          {"Plisse", MakePlisseWav()},
          {"Casse", MakeCasseWav()},
          {"Erode", MakeErodeWav()},
          {"Granite", MakeGraniteWav()}};
}

TEST(Sounds, AreShortModerateMonoPcmWavesThatFadeInAndOut) {
  for (const NamedSound& s : Sounds()) {
    SCOPED_TRACE(s.name);
    const std::vector<std::uint8_t>& b = s.bytes;
    // The header read below takes 44 bytes, so a shorter file has to stop the test here.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes in all.
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(b, 22, 2), 1u);  // mono
    EXPECT_EQ(Le(b, 24, 4), 22050u);
    // Bytes per second, the sample rate times the two bytes of a mono 16-bit sample: 44100.
    // Players can rely on this field and the next, so they must agree with the rate and the depth.
    EXPECT_EQ(Le(b, 28, 4), 22050u * 2);
    EXPECT_EQ(Le(b, 32, 2), 2u);
    EXPECT_EQ(Le(b, 34, 2), 16u);
    EXPECT_EQ(Tag(b, 36), "data");
    const std::uint32_t data = Le(b, 40, 4);
    // The samples run to the end of the file with no chunk after them, so the loop below can read
    // until the last byte.
    ASSERT_EQ(data, b.size() - 44);
    // An odd count would leave half a sample, and the last read of two bytes would run past the
    // end.
    ASSERT_EQ(data % 2, 0u);
    // Two bytes to a sample: 44100 bytes are 22050 samples, one second.
    const double seconds = data / 2.0 / 22050.0;
    EXPECT_LT(seconds, 1.5);
    EXPECT_GT(seconds, 0.3);
    std::vector<int> samples;
    for (std::size_t at = 44; at < b.size(); at += 2) {
      // The cast to 16 bits brings the sign back: 0xFFFF is read as 65535 and becomes -1.
      samples.push_back(static_cast<std::int16_t>(Le(b, at, 2)));
    }
    int peak = 0;
    for (int v : samples) peak = std::max(peak, std::abs(v));
    // The loudest sample must lie between 6553 and 29490, both excluded.
    EXPECT_GT(peak, 32767 / 5);       // audible
    EXPECT_LT(peak, 32767 * 9 / 10);  // far from clipping
    // 328 is about a hundredth of full scale. A wave that starts or stops far from zero makes the
    // speaker jump, which is heard as a click, so 20 samples at either end are held near silence.
    for (std::size_t i = 0; i < 20; ++i) {
      EXPECT_LT(std::abs(samples[i]), 328) << "no click at the start";
      EXPECT_LT(std::abs(samples[samples.size() - 1 - i]), 328) << "no click at the end";
    }
  }
}

TEST(Sounds, EachEventHasItsOwn) {
  const std::vector<NamedSound> sounds = Sounds();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // Starting at i + 1 compares each pair once and no sound with itself: ten comparisons for five
    // sounds.
    for (std::size_t j = i + 1; j < sounds.size(); ++j) {
      EXPECT_NE(sounds[i].bytes, sounds[j].bytes) << sounds[i].name << " " << sounds[j].name;
    }
  }
}

// Walks the text one character at a time: the lead byte tells the length, and the bytes after it
// must begin with the bits 10. "é" is C3 A9: C3 announces two bytes and A9 continues. The lone E9
// of code page 1252 announces three and fails on the plain letter after it.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // A plain char may be signed, and shifting a negative value would spoil the comparisons of the
    // leading bits.
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A length of 0 means a byte that cannot start a character. The sum is checked before the
    // inner loop, so a character cut off at the end is refused without reading past it.
    if (length == 0 || i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += length;
  }
  return true;
}

// The element tags of the page, in order, "/x" for a closing one; declarations and void
// elements aside.
std::vector<std::string> Tags(std::string_view html) {
  std::vector<std::string> tags;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (html.substr(at, 2) == "<!") continue;
    std::size_t end = at + 1;
    while (end < html.size() && html[end] != '>' && html[end] != ' ') ++end;
    // The name ends at a space or at ">", so attributes fall away: <a href="#filon"> gives "a" and
    // </a> gives "/a".
    std::string name(html.substr(at + 1, end - at - 1));
    // These have no closing tag, so they would stay on the stack of open elements for ever.
    if (name == "meta" || name == "br") continue;
    tags.push_back(name);
  }
  return tags;
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Help, IsAWellFormedUtf8HtmlPage) {
  const std::string html = MakeHelpHtml();
  // rfind with position 0 can match only at the very start, so this is a test of the page's first
  // characters.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_TRUE(ValidUtf8(html));
  EXPECT_NE(html.find("Sédimentation"), std::string::npos) << "accents held as UTF-8";
  // The elements still open, innermost last. A closing tag must match the last one: <b><i></b>
  // fails because "/b" meets an open "i".
  std::vector<std::string> open;
  for (const std::string& tag : Tags(html)) {
    if (tag.starts_with('/')) {
      // Checked before back() is called, which must not be done on an empty vector.
      ASSERT_FALSE(open.empty()) << tag;
      ASSERT_EQ("/" + open.back(), tag);
      open.pop_back();
    } else {
      open.push_back(tag);
    }
  }
  EXPECT_TRUE(open.empty());
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST(Help, ExplainsEveryButtonMenuAndEvent) {
  const std::string html = MakeHelpHtml();
  // Searched byte for byte. The menu's "?" follows a no-break space, so a page with an ordinary
  // space there would not match.
  const char* const needed[] = {
      // the buttons and the history
      "Sédimentation", "Compression", "Distension", "Erosion", "Pluton granitique", "Annuler",
      "Retour début", "historique",
      // the menus
      "Fichier", "Charger", "Sauver sous ...", "Exporter image", "Importer modèle", "Quitter",
      "Alt+F4", "Options", "Standard", "Dialogue", "Menu\u00a0?", "Aide", "A propos...",
      // the model view
      "bouton gauche", "modèle",
      // the geology
      "superposition", "anticlinal", "synclinal", "faille normale", "discordance",
      "surface d'érosion", "granite", "magma", "recoupement", "datation relative"};
  for (const char* text : needed) EXPECT_NE(html.find(text), std::string::npos) << text;
}

TEST(Help, InEnglishIsTheSamePageInTheFieldsEnglishTerms) {
  // Made before the guard below sets English, so it is the French page that serves as the
  // reference.
  const std::string french = MakeHelpHtml();
  std::string english;
  {
    const testing::InLanguage in(Language::kEnglish);
    english = MakeHelpHtml();
  }
  EXPECT_NE(english.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_TRUE(ValidUtf8(english));
  // The same sections, links and rows of tables.
  for (const char* mark : {"<a name=", "<a href=", "<h2>", "<h3>", "<tr>", "<li>", "<table"}) {
    // Compares numbers and not places: a section or table row added in one language and forgotten
    // in the other shows up, whatever the wording.
    EXPECT_EQ(Count(english, mark), Count(french, mark)) << mark;
  }
  const char* const needed[] = {"Sedimentation",
                                "Compression",
                                "Extension",
                                "Erosion",
                                "Granite pluton",
                                "Undo",
                                "Start again",
                                "File",
                                "Load",
                                "Save as...",
                                "Export picture",
                                "Import model",
                                "Langue / Language",
                                "superposition",
                                "cross-cutting relationships",
                                "unconformity",
                                "intrusion",
                                "anticline",
                                "syncline",
                                "normal fault",
                                "graben",
                                "relative dating",
                                "Principle of superposition",
                                "mark out of 20"};
  for (const char* text : needed) EXPECT_NE(english.find(text), std::string::npos) << text;
  // The closing tags in the second entry limit it to a table cell; the French word elsewhere in
  // the English page is not ruled out.
  for (const char* french_word : {"événement", "Sédimentation</b></td>", "Principe"}) {
    EXPECT_EQ(english.find(french_word), std::string::npos) << french_word;
  }
}

// The dyke and the aureole: where they are asked, each label the history shows, and how a class
// dates them.
TEST(Help, ExplainsTheDykeAndTheAureoleWithTheirLabelsAndTheirDating) {
  const std::string html = MakeHelpHtml();
  const std::size_t section = html.find("<a name=\"filon\"></a>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(html.find("href=\"#filon\""), std::string::npos);
  // Cuts the page at the next heading, so that a word found in another section does not count.
  // With no later heading, find gives npos and substr takes the rest. The anchor must stand inside
  // or after its own <h2>, or the cut would stop at that one.
  const std::string text = html.substr(section, html.find("<h2>", section + 1) - section);
  // The labels are written in code page 1252, \351 for "é" and \340 for "à", and converted before
  // the search in the UTF-8 page.
  for (const std::string label :
       {"Filon", "Filon centr\351", "Filon \340 gauche", "Filon large", "Filon large centr\351",
        "Granite avec aur\351ole", "Granite centr\351 avec aur\351ole"}) {
    // The quotation marks with their no-break spaces make the label match whole: "Filon large"
    // does not count as "Filon".
    const std::string shown = "\u00ab\u00a0" + Cp1252ToUtf8(label) + "\u00a0\u00bb";
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  for (const char* needed : {"Événements", "Dialogue", "Filon large", "Avec auréole", "dolérite",
                             "cornéenne", "recoupement", "plus récent que toutes les couches",
                             "plus récente que la roche qu'elle a cuite"}) {
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  }
}

TEST(Help, SaysWhatASchoolTeachesAndNotWhatItCorrects) {
  const std::string html = MakeHelpHtml();
  // A "\n" inside an entry is a line break of the page's source, so wrapping that sentence
  // elsewhere means changing the entry too.
  const char* const said[] = {
      // the blue: sea water, or air over land that has emerged
      "l'eau de la mer", "l'air au-dessus des\nterres",
      // mud becomes a compact clay, or a marl with lime; the legend as the textures draw it
      "argilite", "une marne quand elle contient du calcaire", "argile (argilite) ou marne",
      "Moins dense que les roches", "une période dont les dépôts manquent",
      // why the water stays blue through an erosion
      "l'eau reste dessinée en bleu pendant l'érosion", "la mer est revenue",
      // running text, not captions
      "Compression, Érosion et Sédimentation", "puis Érosion", "enregistrer votre liste"};
  for (const char* text : said) EXPECT_NE(html.find(text), std::string::npos) << text;
  // The search tells capitals from small letters, which is why one phrase stands here in both
  // forms.
  const char* const not_said[] = {"le vide",    "schiste",    "plus léger",
                                  "Plus léger", "long temps", "pensez à sauver"};
  for (const char* text : not_said) EXPECT_EQ(html.find(text), std::string::npos) << text;
}

TEST(Help, HasASectionOnTheExerciseMenuAndTheStepViewWithThePrinciplesTheWindowStates) {
  const std::string html = MakeHelpHtml();
  const std::size_t section = html.find("<a name=\"exercice\"></a>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(html.find("href=\"#exercice\""), std::string::npos);
  // After the model view it is about, before the geology.
  EXPECT_GT(section, html.find("<a name=\"modele\"></a>"));
  EXPECT_LT(section, html.find("<a name=\"evenements\"></a>"));
  // Runs to the end of the page, unlike the cut made for the dyke, so the principles may also be
  // stated in a later section.
  const std::string text = html.substr(section);
  for (const char* needed :
       {"Nouvel exercice...", "Comparer au modèle", "Voir la solution", "facile", "difficile",
        "numéro de l'exercice", "--graine", "ressemblance", "Identique au modèle !", "rouge",
        "Double-cliquez", "Entrée", "Étape 3 sur 7 : Compression", "Échap"}) {
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  }
  for (const EventKind kind :
       {EventKind::kSedimentation, EventKind::kErosion, EventKind::kCompression,
        EventKind::kDistension, EventKind::kGranite, EventKind::kFailleInverse,
        EventKind::kBasculement, EventKind::kFilon, EventKind::kGraniteAureole}) {
    // The statement comes from PrincipleOf and not from a copy here, so rewording it there without
    // changing the help fails this test.
    EXPECT_NE(text.find(PrincipleOf(kind).statement), std::string::npos)
        << PrincipleOf(kind).statement;
  }
}

int CountColours(const Bitmap& b) {
  return static_cast<int>(std::set<Colour>(b.Pixels().begin(), b.Pixels().end()).size());
}

// The share of the pixels of `small` equal to the pixel at the same place in `large`.
double ShareAlike(const Bitmap& small, const Bitmap& large) {
  // One width serves for both axes, so both pictures must be square.
  const int l = large.Width();
  const int n = small.Width();
  int same = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Samples the large picture at the centre of the block each small pixel covers: from 32 to
      // 256, x = 0 reads 256 / 64 = 4 and x = 31 reads 252. At equal sizes each pixel is compared
      // with the one at its own place.
      same +=
          small.Pixel(x, y) == large.Pixel((2 * x + 1) * l / (2 * n), (2 * y + 1) * l / (2 * n));
    }
  }
  return static_cast<double>(same) / (small.Width() * small.Height());
}

TEST(Icon, IsDrawnForEachSizeOfTheThemeInFewColoursWithTheSameDesign) {
  const Bitmap large = MakeIcon(256);
  // The ripples' colour is taken from the drawing itself, at (12, 36) of the 256-pixel icon, so
  // moving the ripples there means moving this point.
  const Colour ripple = large.Pixel(12, 4 * 8 + 4);
  for (int size : kThemeIconSizes) {
    SCOPED_TRACE(size);
    const Bitmap icon = MakeIcon(size);
    ASSERT_EQ(icon.Width(), size);
    ASSERT_EQ(icon.Height(), size);
    EXPECT_LE(CountColours(icon), kIconColours);
    EXPECT_GE(CountColours(icon), 4);
    EXPECT_GE(ShareAlike(icon, large), 0.8);
    // Below 32 pixels the water's ripples are left out, not squeezed into stray pixels.
    const auto ripples = std::count(icon.Pixels().begin(), icon.Pixels().end(), ripple);
    // Works both ways: a 16-pixel icon with ripples fails, and so does a 32-pixel one without
    // them.
    EXPECT_EQ(ripples > 0, size >= kIconSize) << ripples;
  }
}

// The scalable icon, drawn by librsvg, shows what the 256-pixel one shows.
TEST(Icon, ScalableOneShowsTheSameDesign) {
  for (const char* tool : {"rsvg-convert", "convert"}) {
    const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << tool << " n'est pas installé";
  }
  testing::TempFolder folder;
  const std::string svg = MakeIconSvg();
  WriteFileReplacing(folder.Path() / "terravel.svg",
                     std::vector<std::uint8_t>(svg.begin(), svg.end()));
  const std::string f = folder.Path().string();
  // The paths stand in single quotes for the shell, and the conversion runs only if the drawing
  // succeeded. Dropping the alpha channel and asking for true colour gives a plain bitmap for
  // ReadBmpFile.
  const std::string command = "rsvg-convert -w 256 -h 256 -o '" + f + "/icon.png' '" + f +
                              "/terravel.svg' && convert '" + f +
                              "/icon.png' -alpha off -type TrueColor 'BMP3:" + f + "/icon.bmp'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Bitmap drawn = ReadBmpFile(folder.Path() / "icon.bmp");
  ASSERT_EQ(drawn.Width(), 256);
  ASSERT_EQ(drawn.Height(), 256);
  // Only the anti-aliased edges may differ.
  EXPECT_GE(ShareAlike(drawn, MakeIcon(256)), 0.9);
}

TEST(DataFiles, AreWrittenUnderTheirNamesAndReadBackWhole) {
  testing::TempFolder folder;
  WriteDataFiles(folder.Path());
  const char* const names[] = {
      "Couche1.bmp",  "Couche2.bmp",     "Couche3.bmp",     "Granit.bmp",       "Granit0.bmp",
      "Sedime.Wav",   "Plisse.Wav",      "Casse.Wav",       "Erode.Wav",        "Granite.Wav",
      "GEOLOGIE.HLP", "terravel-16.png", "terravel-32.png", "terravel-256.png", "terravel.svg",
      "Filon.bmp",    "Corneenne.bmp"};
  for (const char* name : names) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / name)) << name;
  }
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Couche1.bmp"), MakeCouche1());
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Couche3.bmp"), MakeCouche3());
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Granit.bmp"), MakeGranit());
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Granit0.bmp"), MakeGranit0());
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Filon.bmp"), MakeFilon());
  EXPECT_EQ(ReadBmpFile(folder.Path() / "Corneenne.bmp"), MakeCorneenne());
  const std::vector<std::uint8_t> help = ReadFile(folder.Path() / "GEOLOGIE.HLP", 1 << 20);
  EXPECT_EQ(std::string(help.begin(), help.end()), MakeHelpHtml());
  const std::vector<std::uint8_t> english = ReadFile(folder.Path() / kEnglishHelpName, 1 << 20);
  // Declared last, since the French file above has to be compared while the language is still
  // French.
  const testing::InLanguage in(Language::kEnglish);
  EXPECT_EQ(std::string(english.begin(), english.end()), MakeHelpHtml());
}

// The files the export and the list save refuse to write over are those the program makes and
// reads by name, the icons aside.
TEST(DataFiles, AreTheOnesTheExportAndTheSaveKeepSafe) {
  std::set<std::string> made;
  for (const DataFile& file : MakeDataFiles()) {
    // The icons share this prefix and are left out, as they are not among the names in
    // kDataFileNames.
    if (!file.name.starts_with("terravel")) made.insert(file.name);
  }
  const std::set<std::string> kept(std::begin(kDataFileNames), std::end(kDataFileNames));
  // Sets ignore the order, and equality fails both on a file made but not protected and on a
  // protected name that is never made.
  EXPECT_EQ(kept, made);
}

TEST(DataFiles, AreTheSameFromOneRunToTheNext) {
  const std::vector<DataFile> first = MakeDataFiles();
  const std::vector<DataFile> second = MakeDataFiles();
  // Stops on different counts, since the loop uses one index for both lists.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    // EXPECT_TRUE on the comparison keeps a failure short: EXPECT_EQ would print the bytes of both
    // files.
    EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
  }
}

}  // namespace
}  // namespace terravel::assets_test
