// Making an index from texts: each text is read through the word-list buffer processor, which
// counts its statistics in a word-list tree, and its tokens are cut by the same rules as the word
// list's (numbers, word lengths, tags, the stop list) and handed to the index handler. A text
// goes into the index only whole: one that cannot be read leaves the index as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/buffer_processor.h"
#include "foundation/chosen_file_rec.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/index_handler.h"
#include "wordlist/wordlisttree.h"

namespace corvane {

class TIndexMaker {
public:
  // The index (its statistics list gets a row per text), the tag handler (nullptr: none) and the
  // settings of the run; all must outlive the maker.
  TIndexMaker(TIndexHandler& index, TTextTagHandler* tags, const TTextsett_rec32& text_settings,
              const TWordlist_settings_rec& wordlist_settings, bool uses_stoplist = false,
              int32_t tool = kToolWordList);
  ~TIndexMaker();

  // Adds the texts to the index after those it holds (opening its files first when they are not
  // open). True when at least one text went in; a stop at state 2 or more answers false, with
  // the texts finished before it in the index. Texts that cannot be read go to OnBadFile and
  // BadFiles and the run goes on. The index is not saved here (ProcessAfterWordHandling(Notes)).
  bool MakeIndex(const std::vector<TChosenFileDetailsFullRec>& files);

  std::vector<std::u16string> Notes;  // the notes of the run
  std::vector<std::string> BadFiles;
  std::function<void(const TChosenFileDetailsFullRec& file, const std::string& why)> OnBadFile;
  std::string LastError;  // why the run failed ("" after a success)
  bool Stopped = false;
  int32_t TextsRead = 0;
  size_t ChunkSize = 0;  // bytes a text is read in at a time; 0 the processor's own

private:
  // One token waiting for its text to be read whole.
  struct TPendingToken {
    std::u16string word;
    uint8_t marker = 0;
    int32_t running_word = 0;
    int64_t byte_position = 0;
  };

  bool MadeOneText(int32_t number, bool first, const TChosenFileDetailsFullRec& file);
  // The tokens of a chunk (already capitalised as the word list counts it) into fPending.
  bool Tokenised(TBufferProcessor& p);

  TIndexHandler& fIndex;
  TTextTagHandler* fTags;
  TTextsett_rec32 fTextSettings;
  TWordlistTreeSettings fTreeSettings;
  TBufferSetupSettings fSetupSettings;
  bool fCutLowCase = false;
  std::unique_ptr<TWordlistTree> fTree;
  std::vector<TPendingToken> fPending;
  int32_t fRunning = 0;         // running-word number of the last token
  int64_t fChunkByte = 0;       // byte position in its text of the chunk being tokenised
  bool fTextsHaveTags = false;  // a leading tag was split off some token
};

}  // namespace corvane
