// Other spellings of a search text that a search should also find: German
// typed without umlauts (Fruehling: Frühling) and the reformed ss where the
// dictionary has the older ß (Fluss: Fluß).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace szotar {

// Every spelling with some of the text's ae, oe, ue (Ae, Oe, Ue) written as
// ä, ö, ü (Ä, Ö, Ü); the text itself not among them. At most the first
// four such pairs are varied, so a text gives at most fifteen spellings.
std::vector<std::string> UmlautSpellings(std::string_view text);

// Every spelling with some of the text's ss written as ß, the text itself
// not among them; at most the first four pairs are varied.
std::vector<std::string> SharpSSpellings(std::string_view text);

}  // namespace szotar
