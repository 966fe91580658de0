// What a concordance line asks of the list that holds it and of that list's document: the
// source texts, the search words' tag flags, the reference word list and the flags that reading
// lines sets. The concordance list implements it; a line without such a parent gets the answers
// of an empty document.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

class TLinevueFilenamelist;

class TConcordanceLineOwner {
public:
  virtual ~TConcordanceLineOwner() = default;

  // The document's source-text list; nullptr when it has none.
  virtual const TLinevueFilenamelist* SourceTexts() const { return nullptr; }
  // Whether line file names are shown with their paths (the list shows full paths or the
  // concordance settings ask for them).
  virtual bool ShowFullFilenames() const { return false; }
  // Whether at least one source text has been found in place.
  virtual bool AtLeastOneTextFileInPlace() const { return false; }

  // Whether the document holds lines in the oldest layout; the first such line read marks it.
  virtual bool HoldsCV4Data() const { return false; }
  virtual void SetHoldsCV4Data() {}

  // Whether the document's search words were stored with their tag flags, and the flags.
  virtual bool SearchWordTagFlagsStored() const { return true; }
  virtual int32_t SearchWordCount() const { return 0; }
  virtual bool SearchWordContainsTag(int32_t /*sw*/) const { return false; }

  // A line refers to a source text outside the list (Dud_CNC_Filenames_found).
  virtual void NoteDudFilenamesFound() {}
  // A line with mark-up tags was read (fHasTagFileData).
  virtual void NoteTagFileData() {}

  // The document's reference word list: whether there is one, its entry count, and a word's
  // rank in its rank order (−1 when the word is not in it).
  virtual bool HasReferenceWordList() const { return false; }
  virtual int32_t ReferenceWordCount() const { return 0; }
  virtual int32_t ReferenceWordRank(std::u16string_view /*word*/) const { return -1; }
};

}  // namespace corvane
