#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/colour.h"
#include "section/section.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {
namespace {

using testing::Child;
using testing::FindProgram;
using testing::RecordingOutside;
using testing::TempFolder;
using testing::XServer;

// Polls `ready` every 50 ms for up to `seconds`.
template <typename Ready>
bool Eventually(Ready ready, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// With no window manager the 1024 x 768 screen has the window at ((1024 - 639) div 2,
// (768 - 479) div 2), the picture 24 pixels from its left; its top lies below the menu bar.
constexpr int kPictureLeft = 192 + 24;
constexpr int kWindowTop = 144;

class OnAnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!FindProgram(tool)) GTEST_SKIP() << tool << " n'est pas installé";
    }
    x.emplace();
    ASSERT_TRUE(x->Running());
  }

  void Start() {
    program.emplace(std::vector<std::string>{TERRAVEL_PROGRAM}, folder.Path(),
                    std::vector<std::string>{"DISPLAY=" + x->Display(), "QT_QPA_PLATFORM=xcb"});
  }
  void Xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    x->Run(args);
  }
  bool WindowShown(const std::string& title) const {
    return !x->Run({"xdotool", "search", "--onlyvisible", "--name", title}).empty();
  }

  // The top of the working picture on the screen, when the screen shows it whole at its place.
  std::optional<int> PictureTop(const Bitmap& expected) const {
    const Bitmap screen = x->Screenshot();
    for (int top = kWindowTop + 26; top < kWindowTop + 26 + 80; ++top) {
      bool same = true;
      for (int y = 0; same && y < expected.Height(); ++y) {
        for (int xx = 0; same && xx < expected.Width(); ++xx) {
          same = screen.Pixel(kPictureLeft + xx, top + y) == expected.Pixel(xx, y);
        }
      }
      if (same) return top;
    }
    return std::nullopt;
  }
  bool BackgroundAt(int x_on_screen, int y_on_screen) const {
    return x->Screenshot().Pixel(x_on_screen, y_on_screen) == kBackground;
  }

  std::optional<XServer> x;
  TempFolder folder;
  std::optional<Child> program;
};

// The reset picture the program shows at start.
Bitmap ResetPicture(const std::filesystem::path& folder) {
  Section section(folder);
  RecordingOutside outside;
  section.Debut(outside);
  return section.Observe.Picture();
}

TEST_F(OnAnXServer, ProgramOpensOnTheResetSectionAndTheModelViewEndsWhereverTheButtonIsReleased) {
  testing::WriteTextures(folder.Path());
  const Bitmap picture = ResetPicture(folder.Path());
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  std::optional<int> top;
  ASSERT_TRUE(Eventually([&] { return (top = PictureTop(picture)).has_value(); }))
      << "the blue water above the base layer, at the picture's place";

  // A point of the water, which the model view replaces by the window's background.
  const int px = kPictureLeft + 100;
  const int py = *top + 50;
  const std::string sx = std::to_string(px), sy = std::to_string(py);

  // Left press on the picture, release outside the window.
  Xdotool({"mousemove", sx, sy, "mousedown", "1"});
  ASSERT_TRUE(Eventually([&] { return !BackgroundAt(px, py); })) << "the model view";
  Xdotool({"mousemove", "5", "5"});
  Xdotool({"mouseup", "1"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) == top; }));

  // A right release while the left is held ends the model view at once.
  Xdotool({"mousemove", sx, sy, "mousedown", "1"});
  ASSERT_TRUE(Eventually([&] { return !BackgroundAt(px, py); }));
  Xdotool({"mousedown", "3"});
  Xdotool({"mouseup", "3"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) == top; }));
  Xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PictureTop(picture), top) << "the later left release changes nothing";
  EXPECT_FALSE(program->Exited());
}

TEST_F(OnAnXServer, ProgramWithoutItsTexturesEndsOnceTheErrorBoxIsClosed) {
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Erreur$"); }));
  EXPECT_FALSE(program->Exited());
  Xdotool({"search", "--onlyvisible", "--name", "^Erreur$", "windowfocus", "--sync"});
  Xdotool({"key", "Return"});
  ASSERT_TRUE(Eventually([&] { return program->Exited().has_value(); }));
  EXPECT_EQ(program->Exited(), 0);
}

}  // namespace
}  // namespace terravel
