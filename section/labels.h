#pragma once

// The event labels of the history, in code page 1252 ("\xE9" is "é").
namespace terravel {

constexpr char kSedimentation[] = "S\xE9" "dimentation";
constexpr char kErosion[] = "Erosion";
constexpr char kCompression[] = "Compression";
constexpr char kDistension[] = "Distension";
constexpr char kGranite[] = "Granite";
constexpr char kSuffixFaible[] = " faible";
constexpr char kSuffixForte[] = " forte";
constexpr char kSuffixCentre[] = " centr\xE9";

}  // namespace terravel
