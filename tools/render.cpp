// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render.h"

#include <cstdint>
#include <span>
#include <vector>

#include "files/event_list.h"
#include "platform/error.h"
#include "platform/line_list.h"
#include "platform/translation.h"

namespace terravel {

std::vector<std::string> ReadLineListStream(std::istream& in) {
  return ReadWithinMemory([&] {
    LineListReader reader;
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last, short read sets the stream's fail state yet still delivers bytes, so they reach
      // the reader before the stream is tested: 70000 bytes come as 65536, then 4464.
      const auto got = static_cast<std::size_t>(in.gcount());
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
      if (got > 0 && !reader.Read(std::span(bytes, got))) break;
      if (!in) break;
    }
    // Plain end of input sets eofbit and failbit but not badbit, so it passes here.
    if (in.bad()) throw Error(Tr("Impossible de lire l'entrée standard."));
    return reader.Finish();
  });
}

bool Rendre(Section& section, BatchOutside& outside,
            const std::function<std::vector<std::string>()>& read_list) {
  const bool loaded = LoadAndReplay(section, outside, read_list);
  // A list that loaded still gives false once termination was asked of `outside`.
  return loaded && !outside.TerminateAsked();
}

}  // namespace terravel
