// What a concordance list asks of the concordance document that holds it: its settings, source
// texts, search words, lemma list, reference word list, saved tags and the re-reading of a line
// from its source text. A list without a document gets the answers of an empty one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class TConcordanceEntry;
class TLinevueFilenamelist;
class TStoredTagSwapList;
struct TConcSettingsRec32;

class TConcordanceDocumentLink {
public:
  virtual ~TConcordanceDocumentLink() = default;

  // The document's concordance settings; nullptr: the list's own copy is used.
  virtual TConcSettingsRec32* ConcSettings() { return nullptr; }
  // The document's source-text list; nullptr when it has none.
  virtual TLinevueFilenamelist* SourceTexts() { return nullptr; }
  // The search words as typed, and the plain search word of a line's sw_number.
  virtual std::vector<std::u16string> TypedSearchWords() const { return {}; }
  virtual std::u16string PlainSearchWord(int32_t /*sw*/) const { return {}; }
  virtual bool SearchWordTagFlagsStored() const { return true; }
  virtual bool SearchWordContainsTag(int32_t /*sw*/) const { return false; }
  // The document was read in the oldest format (version 4): no colours follow its list.
  virtual bool OldFormatV4() const { return false; }
  // Whether the source texts hold UTF-16 (else 8-bit text of the holder's code page).
  virtual bool SourceTextsUnicode() const { return true; }
  // The case-sensitivity byte of a sort stage (0: ignore case).
  virtual uint8_t StageCaseSensitivity(int32_t /*stage*/) const { return 0; }
  // The head word of word when the document uses a lemma list that holds it.
  virtual bool LemmaHeadOf(std::u16string_view /*word*/, std::u16string& /*head*/) const { return false; }
  // The reference word list: whether there is one, its size, a word's rank (−1: not in it).
  virtual bool HasReferenceWordList() const { return false; }
  virtual int32_t ReferenceWordCount() const { return 0; }
  virtual int32_t ReferenceWordRank(std::u16string_view /*word*/) const { return -1; }
  // How a tag of a line is shown (its display text or description); the tag itself by default.
  virtual std::u16string TagDisplayText(int32_t /*tagNumber*/, std::u16string_view tag) const { return std::u16string(tag); }
  // How far from the node (characters) tags are coloured.
  virtual int32_t TagDistance() const { return 1000; }
  // The text that marks sentence ends in the texts; empty: ends are found by punctuation.
  virtual std::u16string SentenceMarkerText() const { return {}; }
  // The markers put before the node and before the first context word of a shown line when
  // markers are wanted; empty: none.
  virtual std::u16string SearchWordMarker() const { return {}; }
  virtual std::u16string ContextWordMarker() const { return {}; }
  // The document's saved tags, and the note that their colours changed.
  virtual const TStoredTagSwapList* SavedTags() const { return nullptr; }
  virtual void MarkTagColoursChanged() {}
  // Rebuilds the line from its source text read from byte from, with the document's text
  // settings and search words, keeping the line's conc_line_chars characters; false when the
  // text cannot be read (the line left as it was).
  virtual bool RereadLine(TConcordanceEntry& /*line*/, const std::u16string& /*filename*/, int64_t /*from*/) {
    return false;
  }
};

}  // namespace corvane
