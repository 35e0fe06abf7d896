// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "section/section.h"
#include "tests/support/fixtures.h"

namespace terravel::bench {

// The amplitude of the folds and the throw of the faults in the Standard mode.
constexpr int kStandardAmplitude = 30;

// A section `width` columns wide, reset from the program's own textures widened to that width
// and written to a folder of its own, with the pictures the benchmarks start from. Each picture
// is built the way a pupil builds it: by events applied through the operations.
class Scene {
 public:
  explicit Scene(int width);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int Width() const { return width_; }
  Section& GetSection() { return section_; }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

  // The reset picture: the base layer under water.
  const Bitmap& Reset() const { return reset_; }
  // Four flat layers laid on the base layer.
  const Bitmap& Layered() const { return layered_; }
  // The layered section after a compression: a relief of three crests and three troughs.
  const Bitmap& Folded() const { return folded_; }

  // Puts `state` back into the working picture, which has its size, with one copy.
  void Restore(const Bitmap& state);

 private:
  int width_;
  testing::TempFolder folder_;
  Section section_;
  Bitmap reset_;
  Bitmap layered_;
  Bitmap folded_;
};

// A history of `entries` labels: the base layer's "Sédimentation", then a lesson of eighteen
// events that names every label of the vocabulary (layers, folds, relief fills, erosions,
// faults and plutons, at every amplitude and position), repeated. From a reset section nearly
// every event of it applies, again and again.
std::vector<std::string> LessonList(int entries);

}  // namespace terravel::bench
