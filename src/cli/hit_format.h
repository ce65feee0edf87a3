// How the command-line look-up writes a hit: as the line (text), as its
// German and Hungarian parts (tsv), or as a JSON object; always UTF-8, the
// control codes of the data as the glyphs the screens show for them.
// Written for speed (cli/utf8_writer.h), all into one large buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lookup_options.h"
#include "dictionary/byte_buffer.h"
#include "dictionary/match_rule.h"

namespace szotar {

// What found a hit other than the query itself: a stem, the form an "ld."
// line points to, or (fuzzy) one of the nearest words.
struct HitVia {
  std::string_view text;  // CWI-2; empty for the query itself
  bool fuzzy = false;
};

class HitFormat {
 public:
  // `colour`: the match highlighted with SGR codes (text format only).
  // `marks`: the mark of each dictionary's hits (UTF-8), by the hit's
  // dictionary; empty for none. `via_column`: tsv gets a third column
  // naming what found each hit (--stem, --fuzzy), empty for the query
  // itself.
  HitFormat(OutputFormat format, bool colour, std::vector<std::string> marks = {},
            bool via_column = false);

  // Appends the hit and a line feed to `out`. `line` is followed by 16
  // readable bytes (as the lines of a piece are). For JSON the line number is
  // left out: it goes at the offset returned (else out's new size). A hit of
  // a marked dictionary starts with its mark and ": " in the text format,
  // and has a "dictionary" member in JSON. JSON names `via` when it is not
  // empty ("via", and "fuzzy": true).
  std::size_t Append(ByteBuffer& out, int file, std::string_view line, LineMatch match,
                     int dictionary = 0, HitVia via = {}) const;

  // Whether each hit is its line and a line feed, nothing more (the text
  // format, without colour or marks), so that AppendLines may write a run
  // of them.
  bool WritesPlainLines() const { return plain_lines_; }
  // Appends the hits of consecutive whole lines of a piece (from the start
  // of the first to the end of the last one's text), as Append would one
  // after the other, when WritesPlainLines(). Reads up to 31 bytes past the
  // end, as a piece's slack allows.
  void AppendLines(ByteBuffer& out, std::string_view lines) const;

  bool NeedsMatch() const { return colour_ || format_ == OutputFormat::kJson; }
  bool NeedsLineNumbers() const { return format_ == OutputFormat::kJson; }

 private:
  OutputFormat format_;
  bool colour_;
  std::vector<std::string> marks_;
  bool via_column_;
  bool plain_lines_ = false;
};

}  // namespace szotar
