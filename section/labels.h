// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The event labels of the history, in code page 1252 ("\351", byte 0xE9, is "é").
namespace terravel {

constexpr char kSedimentation[] = "S\351dimentation";
constexpr char kErosion[] = "Erosion";
constexpr char kCompression[] = "Compression";
constexpr char kDistension[] = "Distension";
constexpr char kGranite[] = "Granite";
constexpr char kSuffixFaible[] = " faible";
constexpr char kSuffixForte[] = " forte";
constexpr char kSuffixCentre[] = " centr\351";

// The reverse fault and the tilt, with the amplitude suffixes above; the tilt is masculine.
constexpr char kFailleInverse[] = "Faille inverse";
constexpr char kBasculement[] = "Basculement";
constexpr char kSuffixFort[] = " fort";

}  // namespace terravel
