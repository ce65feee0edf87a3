// The meanings a dictd or StarDict article in FreeDict's layout gives:
// phrases parted at every comma, sentences kept whole.
#include "import/plain_article.h"

#include <gtest/gtest.h>

namespace szotar::import {
namespace {

using Meanings = std::vector<std::string>;

TEST(PlainArticle, PartsPhrasesAndKeepsSentencesWhole) {
  const struct {
    const char* article;
    Meanings meanings;
  } cases[] = {
      // Phrases, parted at every comma or semicolon outside brackets.
      {"Haus <n>\nház <n>, otthon; lak (fam.)\n", {"ház", "otthon", "lak (fam.)"}},
      {"etw. abgeben\ngive off sth. <v>, dissipate sth. <v>\n",
       {"give off sth.", "dissipate sth."}},
      {"Nähe zu etw.\nnearness to sth., closeness to sth.\n",
       {"nearness to sth.", "closeness to sth."}},
      {"gelt?\nright <int>, isn't it <int>\n", {"right", "isn't it"}},
      {"wofür\nfor what <adv>, what ... for? <adv>\n", {"for what", "what ... for?"}},
      {"Dauer...\ncontinuous, permanent\n", {"continuous", "permanent"}},
      {"Herr <n>\nMister <n>, Mr <n> [Br.] , Mr. <n> [Am.]\n", {"Mister", "Mr [Br.]", "Mr. [Am.]"}},
      // A headword that is a sentence: its senses are too.
      {"Den Tank voll, bitte!\nFill it up, please!\n", {"Fill it up, please!"}},
      {"Bitte bleiben Sie am Apparat! /bˈɪtə/\nHold the line, please!, Hold the wire, please!\n",
       {"Hold the line, please!", "Hold the wire, please!"}},
      {"Herrgott!\nChrist! <int>, Cripes! <int> [euphem.]\n", {"Christ!", "Cripes! [euphem.]"}},
      {"Wie spät ist es?\nWhat time is it?, What's the time?, How late is it? [coll.]\n",
       {"What time is it?", "What's the time?", "How late is it? [coll.]"}},
      {"Wer nicht wagt, der nicht gewinnt.\n[Sprw.] Nothing ventured, nothing gained. [prov.]\n",
       {"[Sprw.] Nothing ventured, nothing gained. [prov.]"}},
      {"Die Ironie des Schicksals wollte es, dass …\nBy an ironic twist of fate, …\n",
       {"By an ironic twist of fate, …"}},
      // A sense that is a sentence under a headword that is none.
      {"2008 fusionierten Delta und Northwest Airlines.\n"
       "In 2008, Delta and Northwest airlines united to form the world's largest airline.\n",
       {"In 2008, Delta and Northwest airlines united to form the world's largest airline."}},
      {"Streng genommen\nStrictly speaking, spiders are not insects., Spiders are no insects.\n",
       {"Strictly speaking, spiders are not insects.", "Spiders are no insects."}},
      {"Zu allem Überfluss\nTo crown it all, ...\n", {"To crown it all, ..."}},
      // Where a pronunciation was taken out of FreeDict's abbreviations.
      {"Man sieht sich!\nBe seeing you!BCNU,  /bˈeː/, See you!CU,  /tsˈeː/\n",
       {"Be seeing you!BCNU", "See you!CU"}},
  };
  for (const auto& c : cases) {
    // Runs of blanks become one when the entry is taken.
    Meanings meanings = ParsePlainArticle(c.article, {}).meanings;
    for (std::string& meaning : meanings) meaning = CollapseBlanks(meaning);
    EXPECT_EQ(meanings, c.meanings) << c.article;
  }
}

TEST(PlainArticle, TellsSentencesFromPhrases) {
  const struct {
    const char* text;
    bool sentence;
  } cases[] = {
      {"Hold the line, please!", true},
      {"Cheers! [Br.] <int>", true},
      {"[Sprw.] When it rains, it pours. [prov.]", true},
      {"„Halt du dich da 'raus!“, knurrte er.", true},
      {"Über alles.", true},
      {"Sorry, but ...", true},
      {"hark!", false},  // no capital
      {"give sth. the OK.", false},
      {"Considering sth.", false},
      {"Ausschau halten nach jdm./etw.", false},
      {"Überschall...", false},
      {"Oscar <n>, Academy Award <n>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSentence(c.text), c.sentence) << c.text;
}

}  // namespace
}  // namespace szotar::import
