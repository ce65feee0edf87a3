// The body of each help page, one function per page; HelpPageBody picks one.
#pragma once

#include <span>

#include "screens/help/help_piece.h"

namespace szotar {

// How the dictionary spells ß, the letters' codes, genders, plurals, verbs,
// several meanings.
std::span<const HelpPiece> HelpPage1Body();
std::span<const HelpPiece> HelpPage2Body();
std::span<const HelpPiece> HelpPage3Body();
// Reflexive verbs, expressions, valencies, capitals, abbreviations, colours.
std::span<const HelpPiece> HelpPage4Body();
std::span<const HelpPiece> HelpPage5Body();
std::span<const HelpPiece> HelpPage6Body();
// About the program: thanks, where remarks go, the licence.
std::span<const HelpPiece> HelpPage7Body();

}  // namespace szotar
