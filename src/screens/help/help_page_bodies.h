// The body of each help page, one function per page; HelpPageBody picks one.
#pragma once

#include <span>

#include "screens/kit/text_piece.h"

namespace szotar {

// How the dictionary spells ß, the letters' codes, genders, plurals, verbs,
// several meanings.
std::span<const TextPiece> HelpPage1Body();
std::span<const TextPiece> HelpPage2Body();
std::span<const TextPiece> HelpPage3Body();
// Reflexive verbs, expressions, valencies, capitals, abbreviations, colours.
std::span<const TextPiece> HelpPage4Body();
std::span<const TextPiece> HelpPage5Body();
std::span<const TextPiece> HelpPage6Body();
// About the program: thanks, where remarks go, the licence.
std::span<const TextPiece> HelpPage7Body();

}  // namespace szotar
