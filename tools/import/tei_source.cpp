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
#include <unicode/ucnv.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "import/headword_marks.h"
#include "import/source_formats.h"
#include "import/source_reader.h"

namespace szotar::import {
namespace {

// No TEI dictionary nests nearly this deep; expat and the reader each keep
// a record of every open element.
constexpr std::size_t kDeepestNesting = 10000;
// Markup that expat must hold whole (a tag with its attributes, a comment)
// is never this long in a dictionary.
constexpr int kLongestMarkup = 1 << 20;

// What the text of the current element goes to.
enum class Capture { kNone, kOrth, kGrammar, kTranslation, kDefinition };

// An element that is still open; the flags let the elements inside it tell whether they belong to
// a translation or to something passed over.
struct Element {
  std::string name;
  bool translation_cit = false;  // <cit type="trans"> or <trans>
  bool other_cit = false;        // examples and the like
};

class TeiReader {
 public:
  TeiReader(EntryIntake& intake, XML_Parser parser) : intake_(intake), parser_(parser) {}

  void Start(std::string_view name, const XML_Char** attributes) {
    if (stack_.size() >= kDeepestNesting) {
      failure_ = "the XML nests deeper than " + std::to_string(kDeepestNesting) + " elements";
      XML_StopParser(parser_, XML_FALSE);
      return;
    }
    Element element{std::string(LocalName(name))};
    const bool in_cit = InTranslation() || InOtherCit();
    if (element.name == "entry" && !in_entry_) {
      in_entry_ = true;
      line_ = XML_GetCurrentLineNumber(parser_);
      headword_.clear();
      grammar_ = {};
      meanings_.clear();
      entry_bytes_ = 0;
      entry_fault_.clear();
    } else if (element.name == "cit") {
      std::string_view type;
      for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        if (std::string_view(a[0]) == "type") type = a[1];
      element.translation_cit = type == "trans" || type == "translation" || type.empty();
      element.other_cit = !element.translation_cit;
    } else if (element.name == "trans") {
      element.translation_cit = true;
    } else if (element.name == "sense") {
      sense_meanings_ = meanings_.size();
      definition_.clear();
    }
    if (in_entry_ && capture_ == Capture::kNone) {
      if (element.name == "orth" && !in_cit && headword_.empty()) capture_ = Capture::kOrth;
      if ((element.name == "gen" || element.name == "number" || element.name == "pos") && !in_cit)
        capture_ = Capture::kGrammar;
      if ((element.name == "quote" || element.name == "tr") && InTranslation() && !InOtherCit())
        capture_ = Capture::kTranslation;
      if (element.name == "def" && !in_cit) capture_ = Capture::kDefinition;
      if (capture_ != Capture::kNone) {
        capture_depth_ = stack_.size() + 1;
        text_.clear();
      }
    }
    translations_ += element.translation_cit ? 1 : 0;
    other_cits_ += element.other_cit ? 1 : 0;
    stack_.push_back(std::move(element));
  }

  void End() {
    if (stack_.empty()) return;  // past the nesting limit
    const Element element = std::move(stack_.back());
    stack_.pop_back();
    translations_ -= element.translation_cit ? 1 : 0;
    other_cits_ -= element.other_cit ? 1 : 0;
    if (capture_ != Capture::kNone && stack_.size() + 1 == capture_depth_) {
      const std::string text = CollapseBlanks(text_);
      entry_bytes_ += text.size();
      if (capture_ == Capture::kOrth) headword_ = text;
      if (capture_ == Capture::kGrammar) grammar_.Take(text);
      if (capture_ == Capture::kTranslation && !text.empty()) meanings_.push_back(text);
      if (capture_ == Capture::kDefinition && !text.empty()) definition_ = text;
      capture_ = Capture::kNone;
    }
    if (element.name == "sense" && meanings_.size() == sense_meanings_ && !definition_.empty()) {
      meanings_.push_back(definition_);
      definition_.clear();
    }
    if (element.name == "entry" && in_entry_) {
      in_entry_ = false;
      if (entry_fault_.empty() && entry_bytes_ > kLongestSourceLine)
        entry_fault_ = "an entry of more than " + std::to_string(kLongestSourceLine) + " bytes";
      if (!entry_fault_.empty())
        intake_.Fault(line_, 0, entry_fault_);
      else
        intake_.TakeArticle({HeadwordWithMarks(headword_, grammar_), meanings_}, line_);
    }
  }

  // What one element's text may cost is bounded: past the longest line a
  // source may have, the rest is not kept and the entry is refused.
  void Text(std::string_view text) {
    if (capture_ == Capture::kNone) return;
    if (text_.size() + text.size() > kLongestSourceLine) {
      if (entry_fault_.empty())
        entry_fault_ = "<" + stack_[capture_depth_ - 1].name + "> holds a text of more than " +
                       std::to_string(kLongestSourceLine) + " bytes";
      return;
    }
    text_ += text;
  }

  // Why the parse was stopped, or empty.
  const std::string& failure() const { return failure_; }

 private:
  static std::string_view LocalName(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
  }
  bool InTranslation() const { return translations_ > 0; }
  bool InOtherCit() const { return other_cits_ > 0; }

  EntryIntake& intake_;
  XML_Parser parser_;
  std::vector<Element> stack_;
  bool in_entry_ = false;
  LineNumber line_ = 0;
  std::string headword_, text_, definition_;
  Grammar grammar_;
  std::vector<std::string> meanings_;
  std::size_t sense_meanings_ = 0;
  Capture capture_ = Capture::kNone;
  std::size_t capture_depth_ = 0;
  std::size_t translations_ = 0, other_cits_ = 0;  // open elements of each kind
  std::size_t entry_bytes_ = 0;
  std::string entry_fault_, failure_;
};

// An encoding that expat does not know itself (ISO-8859-2, Windows-1252,
// ...), read through ICU where it has one byte a character.
int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status) || converter == nullptr) return XML_STATUS_ERROR;
  const std::unique_ptr<UConverter, decltype(&ucnv_close)> closed(converter, ucnv_close);
  if (ucnv_getMaxCharSize(converter) != 1) return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    status = U_ZERO_ERROR;
    ucnv_reset(converter);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    info->map[byte] = U_SUCCESS(status) && length == 1 ? out[0] : -1;
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

}  // namespace

void ReadTeiSource(const std::string& name, std::istream& in, EntryIntake& intake) {
  const auto source = OpenSource(name, in);
  // The encoding the document declares, UTF-8 where it declares none.
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) throw std::bad_alloc();
  struct Freed {
    XML_Parser parser;
    ~Freed() { XML_ParserFree(parser); }
  } freed{parser};
  TeiReader reader(intake, parser);
  XML_SetUserData(parser, &reader);
  XML_SetUnknownEncodingHandler(parser, UnknownEncoding, nullptr);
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
  const auto failed = [&](const std::string& why) {
    return SourceFailure("line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + why);
  };
  for (;;) {
    const std::size_t got = source->Read(buffer, sizeof buffer);
    if (XML_Parse(parser, buffer, static_cast<int>(got), got == 0) == XML_STATUS_ERROR) {
      if (!reader.failure().empty()) throw failed(reader.failure());
      throw failed(std::string("the XML is broken: ") + XML_ErrorString(XML_GetErrorCode(parser)));
    }
    // What expat holds back is markup not yet complete.
    int offset = 0, held = 0;
    if (XML_GetInputContext(parser, &offset, &held) != nullptr && held - offset > kLongestMarkup)
      throw failed("a tag or other markup longer than " + std::to_string(kLongestMarkup) +
                   " bytes: this is no dictionary");
    if (got == 0) break;
  }
}

}  // namespace szotar::import
