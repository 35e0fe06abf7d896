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

// The labels with an option, whole, for those that list labels (the exercises and their tests).
constexpr char kCompressionFaible[] = "Compression faible";
constexpr char kCompressionForte[] = "Compression forte";
constexpr char kDistensionFaible[] = "Distension faible";
constexpr char kDistensionForte[] = "Distension forte";
constexpr char kGraniteCentre[] = "Granite centr\351";
constexpr char kFailleInverseFaible[] = "Faille inverse faible";
constexpr char kFailleInverseForte[] = "Faille inverse forte";
constexpr char kBasculementFaible[] = "Basculement faible";
constexpr char kBasculementFort[] = "Basculement fort";
// The dyke: "Filon", then " large" for the wide one, then its place, none on the right.
constexpr char kFilon[] = "Filon";
constexpr char kSuffixLarge[] = " large";
constexpr char kSuffixAGauche[] = " \340 gauche";
// The pluton's option, after its place: "Granite avec auréole", "Granite centré avec auréole".
constexpr char kSuffixAureole[] = " avec aur\351ole";

}  // namespace terravel
