// TEI as FreeDict writes it, read with expat as it streams in:
//
//   <entry>
//     <form><orth>Haus</orth><pron>haʊs</pron></form>
//     <gramGrp><pos>n</pos><gen>neut</gen></gramGrp>
//     <sense><cit type="trans"><quote>house</quote></cit>
//            <cit type="example">...</cit></sense>
//   </entry>
//
// The headword is the first <orth>; <gen>, <number> and <pos> outside the
// translations give its marks; each sense's translations (<cit
// type="trans"><quote>, or <trans><tr> of older files) are its meanings, a
// <def> where a sense has none. Pronunciations, examples, notes and usage
// labels are passed over.
#include <expat.h>

#include <new>
#include <string>
#include <vector>

#include "import/headword_marks.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

// What the text of the current element goes to.
enum class Capture { kNone, kOrth, kGrammar, kTranslation, kDefinition };

// An element that is still open; the flags let the elements inside it tell whether they belong to
// a translation or to something passed over.
struct Element {
  std::string name;
  bool translation_cit = false;  // <cit type="trans"> or <trans>
  bool other_cit = false;        // examples and the like
};

// Gathers one entry at a time from expat's callbacks. Start pushes each element and may begin a
// capture, Text adds to it, and End stores the captured text and pops the element; the end of the
// entry hands the article to the intake. There is at most one capture at a time.
class TeiReader {
 public:
  TeiReader(EntryIntake& intake, XML_Parser parser) : intake_(intake), parser_(parser) {}

  void Start(std::string_view name, const XML_Char** attributes) {
    Element element{std::string(LocalName(name))};
    // Taken before this element is pushed, so it tells about the enclosing elements alone.
    const bool in_cit = InTranslation() || InOtherCit();
    if (element.name == "entry" && !in_entry_) {
      in_entry_ = true;
      // Kept from the start tag, because the article is handed over at the end tag, by which time
      // the parser has moved on.
      line_ = static_cast<int>(XML_GetCurrentLineNumber(parser_));
      headword_.clear();
      grammar_ = {};
      meanings_.clear();
    } else if (element.name == "cit") {
      std::string_view type;
      // Expat gives names and values by turns, with a null pointer after the last pair.
      for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        if (std::string_view(a[0]) == "type") type = a[1];
      // A <cit> without a type counts as a translation; type="example" makes it an other one.
      element.translation_cit = type == "trans" || type == "translation" || type.empty();
      element.other_cit = !element.translation_cit;
    } else if (element.name == "trans") {
      element.translation_cit = true;
    } else if (element.name == "sense") {
      // Remembers how many meanings came before this sense, so that End can tell whether the sense
      // added one.
      sense_meanings_ = meanings_.size();
      definition_.clear();
    }
    // Elements inside a captured one start no capture of their own, and their text joins the outer
    // one: <quote>a <hi>big</hi> house</quote> gives "a big house".
    if (in_entry_ && capture_ == Capture::kNone) {
      if (element.name == "orth" && !in_cit && headword_.empty()) capture_ = Capture::kOrth;
      if ((element.name == "gen" || element.name == "number" || element.name == "pos") && !in_cit)
        capture_ = Capture::kGrammar;
      // The second test passes over the translation of an example, which lies in both kinds of
      // <cit>.
      if ((element.name == "quote" || element.name == "tr") && InTranslation() && !InOtherCit())
        capture_ = Capture::kTranslation;
      if (element.name == "def" && !in_cit) capture_ = Capture::kDefinition;
      if (capture_ != Capture::kNone) {
        // The depth this element will have once pushed. A <quote> with four elements open gets 5;
        // at its end the pop leaves four, and 4 + 1 matches, while a child's end leaves five and
        // does not.
        capture_depth_ = stack_.size() + 1;
        text_.clear();
      }
    }
    stack_.push_back(std::move(element));
  }

  void End() {
    const Element element = std::move(stack_.back());
    stack_.pop_back();
    if (capture_ != Capture::kNone && stack_.size() + 1 == capture_depth_) {
      const std::string text = CollapseBlanks(text_);
      if (capture_ == Capture::kOrth) headword_ = text;
      if (capture_ == Capture::kGrammar) grammar_.Take(text);
      if (capture_ == Capture::kTranslation && !text.empty()) meanings_.push_back(text);
      if (capture_ == Capture::kDefinition && !text.empty()) definition_ = text;
      capture_ = Capture::kNone;
    }
    // If two meanings stood at the start of the sense and there are still two, it had no
    // translation and its definition becomes the meaning. Clearing it keeps an enclosing sense
    // from using it again.
    if (element.name == "sense" && meanings_.size() == sense_meanings_ && !definition_.empty()) {
      meanings_.push_back(definition_);
      definition_.clear();
    }
    if (element.name == "entry" && in_entry_) {
      in_entry_ = false;
      intake_.TakeArticle({HeadwordWithMarks(headword_, grammar_), meanings_}, line_);
    }
  }

  void Text(std::string_view text) {
    // Expat may deliver one run of text in several pieces, so they are appended and tidied at the
    // end tag.
    if (capture_ != Capture::kNone) text_ += text;
  }

 private:
  // The parser is created without namespace handling, so prefixes arrive with the names:
  // "tei:entry" is matched as "entry".
  static std::string_view LocalName(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
  }
  // Looks at every open element, as the <quote> may lie deeper than directly inside its <cit>.
  bool InTranslation() const {
    for (const Element& e : stack_)
      if (e.translation_cit) return true;
    return false;
  }
  bool InOtherCit() const {
    for (const Element& e : stack_)
      if (e.other_cit) return true;
    return false;
  }

  EntryIntake& intake_;
  XML_Parser parser_;
  std::vector<Element> stack_;
  bool in_entry_ = false;
  int line_ = 0;
  std::string headword_, text_, definition_;
  Grammar grammar_;
  std::vector<std::string> meanings_;
  std::size_t sense_meanings_ = 0;
  Capture capture_ = Capture::kNone;
  std::size_t capture_depth_ = 0;
};

}  // namespace

void ReadTeiSource(const std::string& name, std::istream& in, EntryIntake& intake) {
  const auto source = OpenSource(name, in);
  // The encoding named here overrides the one in the document's own declaration.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (parser == nullptr) throw std::bad_alloc();
  // Frees the parser on every way out, including a SourceFailure thrown from the loop.
  struct Freed {
    XML_Parser parser;
    ~Freed() { XML_ParserFree(parser); }
  } freed{parser};
  TeiReader reader(intake, parser);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* element, const XML_Char** attributes) {
        static_cast<TeiReader*>(data)->Start(element, attributes);
      },
      [](void* data, const XML_Char*) { static_cast<TeiReader*>(data)->End(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    static_cast<TeiReader*>(data)->Text(std::string_view(text, static_cast<std::size_t>(length)));
  });
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = source->Read(buffer, sizeof buffer);
    // The empty last read is passed on too, marked as final: that is how expat reports elements
    // left open at the end of the input.
    if (XML_Parse(parser, buffer, static_cast<int>(got), got == 0) == XML_STATUS_ERROR)
      throw SourceFailure("line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                          ": the XML is broken: " + XML_ErrorString(XML_GetErrorCode(parser)));
    if (got == 0) break;
  }
}

}  // namespace szotar::import
