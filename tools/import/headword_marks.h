// The dictionary's marks for what the public formats say of a headword: a
// masculine, feminine or neuter noun gets (r), (e) or (s) ("Dotter (r)(s)"
// for two), a plural " (Pl.)", and a reflexive verb "sich freuen" is written
// "freuen s.".
#pragma once

#include <string>
#include <string_view>

namespace szotar::import {

struct Grammar {
  bool masculine = false, feminine = false, neuter = false;
  bool plural = false;
  bool verb = false;

  // One grammatical mark as the formats write it: "masc", "fem", "neut",
  // "pl", "v", "vt", ... Other marks are passed over.
  void Take(std::string_view mark);
};

std::string HeadwordWithMarks(std::string_view headword, const Grammar& grammar);

}  // namespace szotar::import
