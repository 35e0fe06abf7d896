// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/section.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translation.h"
#include "section/labels.h"

namespace terravel {
namespace {

// The undo's refusal of another window's snapshot.
class SnapshotReplaced : public Error {
 public:
  using Error::Error;
};

}  // namespace

Section::Section(std::filesystem::path folder) : folder_(std::move(folder)) {}

void Section::Debut(Outside& outside) {
  // 1. The textures, in this order; the first that fails keeps its old picture and skips the
  //    others. A picture too large for the memory left is one more that cannot be loaded.
  const std::pair<Bitmap*, const char*> textures[] = {
      {&ImSedim1, "Couche1.bmp"},     {&ImSedim2, "Couche2.bmp"},  {&ImSedim3, "Couche3.bmp"},
      {&ImGranit, "Granit.bmp"},      {&ImGranit0, "Granit0.bmp"}, {&ImFilon, "Filon.bmp"},
      {&ImCorneenne, "Corneenne.bmp"}};
  bool failed = false;
  texture_failure_.clear();
  // The files are read through one buffer, fewer new pages than one each, and each is decoded
  // into the memory of the texture it replaces when it keeps its size.
  std::vector<std::uint8_t> bytes;
  for (const auto& [holder, name] : textures) {
    const std::filesystem::path path = FindFile(folder_, name);
    try {
      ReadFileInto(path, kMaxBmpFileBytes, bytes);
      DecodeBmpInto(bytes, *holder);
    } catch (const Error& error) {
      failed = true;
      texture_failure_ = Filled(Tr("«\u00a0%1\u00a0»\u00a0: %2"), {path.string(), error.what()});
      break;
    }
  }
  // 2. The error box, then the end is asked for; the reset still finishes.
  if (failed) {
    outside.ErrorBox(Tr(kTexturesMissing));
    outside.Terminate();
  }
  // 3-6. The picture with its base layer.
  LayBaseLayer();
  // 7. Undo disabled.
  annuler_enabled = false;
  // 8. The history holds the base layer alone.
  history.clear();
  history.emplace_back(kSedimentation);
}

void Section::LayBaseLayer() {
  // 3-4. The picture, W x 369, with its drawing state; in its own memory when it has that size.
  const int w = ImSedim1.Width();
  if (Observe.Picture().Width() != w || Observe.Picture().Height() != kSectionHeight) {
    Observe.Picture() = Bitmap(w, kSectionHeight);
  }
  Observe.brush_colour = kBackground;
  Observe.pen_colour = kBlack;
  // 5. All background.
  Observe.FillRect({0, 0, w, kSectionHeight});
  // 6. The base layer, one to one, on the bottom rows.
  const int w1 = ImSedim1.Width();
  const int h1 = ImSedim1.Height();
  Observe.CopyRect({0, kSectionHeight - h1, w, kSectionHeight}, ImSedim1, {0, 0, w1, h1});
}

Section Section::ResetCopy() const {
  Section reset(folder_);
  reset.ImSedim1 = ImSedim1;
  reset.ImSedim2 = ImSedim2;
  reset.ImSedim3 = ImSedim3;
  reset.ImGranit = ImGranit;
  reset.ImGranit0 = ImGranit0;
  reset.ImFilon = ImFilon;
  reset.ImCorneenne = ImCorneenne;
  reset.LayBaseLayer();
  reset.history.emplace_back(kSedimentation);
  return reset;
}

void Section::SauveTempo() {
  // 1. Not synced to the disk: it is written before every event, and a power cut costs at most
  //    the undo of the last one. Written over the snapshot before the last, kept aside: a write
  //    in place costs a fraction of a new file's.
  //    The bytes are encoded into those of the last snapshot. Should the write fail, which leaves
  //    the last snapshot's file whole, its bytes are encoded again from the picture kept for its
  //    undo, for the undo to recognise the file.
  const std::filesystem::path path = FindFile(folder_, kSnapshotName);
  EncodeBmpInto(Observe.Picture(), snapshot_bytes_);
  try {
    snapshot_file_.Write(path, snapshot_bytes_);
  } catch (const Error&) {
    if (annuler_enabled) EncodeBmpInto(snapshot_picture_, snapshot_bytes_);
    throw;
  }
  snapshot_path_ = path;
  // 2. Undo enabled, with the picture the file decodes to kept beside it: the undo that finds
  //    its own bytes in the file takes it back instead of decoding them. Copied into the memory
  //    of the one before; should the first copy find no memory, the file is written already
  //    and the undo stays off.
  annuler_enabled = false;
  snapshot_picture_ = Observe.Picture();
  annuler_enabled = true;
}

void Section::PrepareSnapshots() {
  // Encoded into, the buffer has its pages, and what it holds is overwritten by the first
  // snapshot before it is read. A snapshot already written keeps its bytes.
  if (snapshot_path_.empty()) EncodeBmpInto(Observe.Picture(), snapshot_bytes_);
  // The picture kept for the undo, only while the undo cannot take it back.
  if (!annuler_enabled) snapshot_picture_ = Observe.Picture();
}

bool Section::SnapshotIsOwn() const {
  // The bytes themselves, in the file the last snapshot wrote: no collision possible.
  return !snapshot_path_.empty() && FileHolds(snapshot_path_, snapshot_bytes_);
}

void EffaceClick(Section& section, Outside& outside) {
  section.Debut(outside);
}

void AnnulerClick(Section& section, Outside& outside) {
  // Only an enabled undo undoes: a second call, from a front end that let it through, would
  // drop a history line and leave the picture as it is.
  if (!section.annuler_enabled) return;
  // 1. Undo disabled.
  section.annuler_enabled = false;
  // 2. Read the snapshot, then drop the last history entry. The picture changes only once the
  //    whole file has been read, an entry is there to drop and the file holds the bytes this
  //    window wrote last; its picture, kept since, is then taken back as it is. A snapshot
  //    that is not the one this window wrote last belongs to another window of the same
  //    folder: taking it would give this window that window's picture.
  try {
    if (!section.SnapshotIsOwn()) throw SnapshotReplaced(Tr(kSnapshotReplaced));
    if (section.history.empty()) throw Error(Tr(kUndoImpossible));
    section.TakeBackSnapshot();
    section.history.pop_back();
  } catch (const SnapshotReplaced& error) {
    // 3. The box says why, for the user who wonders where the undo went.
    outside.PlainBox(error.what());
  } catch (const Error&) {
    // 3. Any other failure: the plain box.
    outside.PlainBox(Tr(kUndoImpossible));
  }
}

}  // namespace terravel
