// The concordance document's searches: the concordance of one text, the re-reading of one line
// from its text, and the one-text concordance behind the key-word plots.
#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <string>

#include "concordance/concordance_document.h"
#include "foundation/languages.h"
#include "foundation/progress_class.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

int32_t SaturatedSum(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Puts two shared concordance settings back however the plot concordance ends.
class TSharedConcSettingsKept {
public:
  TSharedConcSettingsKept()
      : fEntriesWanted(GetConcSaveRecEntriesWantedPerSw()), fSkipPunctuation(GetConcSaveRecSkipPunctuation()) {}
  ~TSharedConcSettingsKept() {
    SetConcSaveRecEntriesWantedPerSw(fEntriesWanted);
    SetConcSaveRecSkipPunctuation(fSkipPunctuation);
  }
  TSharedConcSettingsKept(const TSharedConcSettingsKept&) = delete;
  TSharedConcSettingsKept& operator=(const TSharedConcSettingsKept&) = delete;

private:
  int32_t fEntriesWanted;
  bool fSkipPunctuation;
};

}  // namespace

bool T_WholeLinevueHolder::MadeOneFileConcordance(const TChosenFileDetailsFullRec& text,
                                                  const TOneFileConcordanceRequest& request,
                                                  TOneFileConcordanceResult& result) {
  result = TOneFileConcordanceResult();
  TSearchWordItems* items = request.search_items ? request.search_items : &fSWs;
  TConcordanceList& lines = *fConcordanceList;
  TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  const std::string fullName = text.FullFilename();
  if (global_keeping_log) {
    AddToLogFile(std::string(Res(R::CVFolder)) + ": " + text.folder);
    AddToLogFile(std::string(Res(R::CVFilename)) + ": " + text.short_name);
    AddToLogFile(std::string(Res(R::CVHits)) + ": " + std::to_string(lines.Count()) + " of " +
                 std::to_string(fSettings.Get(C::EntriesWantedPerSw)) + " wanted per search-word");
  }

  // The text's entry, numbered by its place; its lines refer to it by that number + 1.
  const int32_t row = texts.AddChosenFile(texts.Count(), text);
  const int32_t c0 = lines.Count();

  TProgressClass& progress = ProgressClass();
  if (request.text_number % 16 == 0) progress.Memory();
  progress.RunningWords(fSettings.Get(C::WordsSearchedSinceReset));
  progress.ThisPercent(0);
  if (request.text_count > 0)
    progress.OverallPercent(static_cast<int32_t>(int64_t{request.text_number} * 100 / request.text_count));

  TLinevueSearchSetup setup;
  setup.conc_settings = fSettings;
  setup.search_items = items;
  setup.context_items = request.context_items;
  setup.exclusion_items = request.exclusion_items;
  setup.tag_context_items = request.tag_context_items;
  setup.one_at_a_time = request.main_search_word_number >= 0;
  setup.current_filenum = texts.Count();
  setup.textfile_date = text.textual_date;
  setup.progress = &progress;
  TTextsett_rec32 textSettings = TextSettings();
  if (request.requiring_precomposed) textSettings.Set(TTextsett_rec32::RequirePrecomposed, true);

  // Texts are decoded to UTF-16 in memory, so none has to be converted on disk first.
  bool read = false, utf16OnDisk = false;
  std::string step;
  try {
    TLinevueBufferProcessor p(&lines, setup, textSettings, text, TextTagHandler, request.text_number == 0,
                              request.progress);
    p.PleaseConvertTheFileToUnicode = false;
    read = p.SetupTheBuffer() && p.ReadAndProcess(request.text_count);
    if (read) {
      result.words = static_cast<int32_t>(std::min<int64_t>(p.fWordsBefore, INT32_MAX));
      const TFileHandledInfo& info = p.FileHandledInfo;
      result.contents = info.zipped                                          ? kContentsZipEntry
                        : TextTagHandler && TextTagHandler->Use_Unicode() && !info.converted ? kContentsUTF16
                                                                              : kContents8Bit;
      result.wanted = info.unwanted == kWantedNotMet ? kWantedNotMet : kWantedMet;
      utf16OnDisk = info.utf16;
    } else {
      step = p.FailureMessage();
    }
  } catch (const std::exception& e) {
    read = false;
    step = e.what();
  }
  result.lines_added = std::max(lines.Count() - c0, 0);
  if (read) {
    // Whether the text is UTF-16 on disk: its lines' byte positions count two bytes a character.
    if (TLinevueFilenameEntry* e = texts.At(row)) {
      TRecordView kinds = e->data.other_data.View();
      const uint8_t k = kinds.Byte(TLinevueFilenameEntryAdditionalRec::kKindOfFileAt);
      kinds.SetByte(TLinevueFilenameEntryAdditionalRec::kKindOfFileAt,
                    utf16OnDisk ? static_cast<uint8_t>(k | kContentsUTF16) : static_cast<uint8_t>(k & ~kContentsUTF16));
    }
    texts.SetWordsInFile(row, false, result.words);
    texts.SetHits(row, false, result.lines_added);
    fSettings.Set(C::WordsSearchedSinceReset, SaturatedSum(fSettings.Get(C::WordsSearchedSinceReset), result.words));
  } else {
    Corvane_error_dlgs_1::StoppedWhenProcessingX(nullptr, fullName + ": " + step);
  }

  if (result.lines_added == 0) {
    if (result.wanted == kWantedMet) {
      TUnusedFileRec unused;
      unused.old.SetJuliandate(text.textual_date);
      unused.old.set_wordcount(result.words);
      unused.filename = U16(fullName);
      fTextFilesWithoutSearchWord->Add(unused);
      if (static_cast<int32_t>(NotFoundFilesForNotesList.size()) < kNotFoundNamesKept)
        NotFoundFilesForNotesList.push_back({unused.filename, 0});
      else
        NotFoundFilesForNotesList.back().count = fTextFilesWithoutSearchWord->Count();
    }
    texts.Remove(row);
    texts.EnsureOrderTableAllocated();
  }

  if (request.list_type == kListConcordance && fBatchMode == kBatchOneResultPerText) {
    fSettings.Set(C::WordsSearchedSinceReset, 0);
    if (result.lines_added > 0) {
      ++fBatchCounter;
      StartStandardNotes(fBatchCounter, kListConcordance, U16(fullName), Res16(R::CVConcordanceList));
      if (read && fBatchSaveOneText)
        // The result's file date is the text's, as a Julian day (the record holds a date-time).
        read = fBatchSaveOneText(*this, fullName, fBatchCounter, request.text_count,
                                 text.last_write > 0 ? DateTimeToJulianAddingConst(text.last_write) : 0);
    }
    items->ClearHits();
    lines.Clear();
    // Each text of the batch has the whole limit per search word.
    std::fill(lines.sws_found_counter.begin(), lines.sws_found_counter.end(), 0);
    lines.sw_limit_reached = false;
    // Each result holds its own text only: no earlier text is listed with or without hits.
    texts.Clear();
    texts.EnsureOrderTableAllocated();
    fTextFilesWithoutSearchWord->Clear();
    NotFoundFilesForNotesList.clear();
  }
  return read;
}

bool T_WholeLinevueHolder::RereadLine(TConcordanceEntry& line, const std::u16string& filename, int64_t from) {
  const std::filesystem::path path(U8(filename));
  TChosenFileDetailsFullRec rec;
  rec.folder = path.parent_path().string();
  rec.short_name = path.filename().string();
  TLinevueSearchSetup setup;
  setup.conc_settings = fSettings;
  const int32_t keep = std::clamp<int32_t>(line.fData.base.conc_line_chars, 1, UINT16_MAX);
  setup.conc_settings.Set(C::CharactersPerLine, static_cast<uint16_t>(keep));
  setup.search_items = &fSWs;
  TLinevueEntryRec rebuilt = line.fData;
  try {
    TLinevueBufferProcessor p(nullptr, setup, TextSettings(), rec, TextTagHandler, false);
    p.fKnownLinevueEntryPtr = &rebuilt;
    if (!p.SetupTheBuffer()) return false;
    p.SetReadTheWholeFile(false);
    p.StartReadingFrom = std::max<int64_t>(from, 0);
    // Enough bytes for the line's characters on both sides of the hit in any encoding.
    p.SpareBufferSize = static_cast<int32_t>(std::min<int64_t>(int64_t{keep} * 8 + 1024, INT32_MAX));
    p.KnownBytePosition = line.fData.base.byte_position;
    if (!p.ReadAndProcess(-1) || !p.KnownLineRebuilt()) return false;
  } catch (const std::exception&) {
    return false;
  }
  line.fData = std::move(rebuilt);
  return true;
}

TPlotConcordance MakeOneTextPlotConcordance(const TChosenFileDetailsFullRec& text,
                                            const std::vector<std::u16string>& keyWords, bool unicode,
                                            TTextTagHandler* tags, TTagsToTranslateList* translate,
                                            const TTextsett_rec32* textSettings) {
  TPlotConcordance made;
  // No limit per key word, punctuation skipped: the document copies the shared settings when it
  // is made. The shared settings are the user's and come back afterwards.
  const TSharedConcSettingsKept kept;
  SetConcSaveRecEntriesWantedPerSw(INT32_MAX);
  SetConcSaveRecSkipPunctuation(true);
  made.document = std::make_unique<T_WholeLinevueHolder>(kListConcordance, translate, tags);
  T_WholeLinevueHolder& doc = *made.document;
  doc.TCVBaseHolder::SetUnicode(unicode);
  // The text is read as the caller's document reads its texts: its language, code page, mark-up.
  if (textSettings != nullptr) {
    doc.SetTextSettings(*textSettings);
    doc.SetCVBaseListsLCIDToTextSettingsLCID();
    doc.fSWs.SetLCID(static_cast<uint32_t>(textSettings->Get(TTextsett_rec32::LCID)));
  }
  if (!doc.SetSearchWords(keyWords)) return made;
  doc.fConcordanceList->sws_found_counter.assign(std::max<size_t>(keyWords.size(), 1), 0);
  TOneFileConcordanceRequest request;
  request.main_search_word_number = T_WholeLinevueHolder::kPlotSearchWordNumber;
  // A language written with combining characters is read folded to precomposed ones.
  request.requiring_precomposed =
      LanguageHasCombiningCharacters(static_cast<uint32_t>(doc.TextSettings().Get(TTextsett_rec32::LCID)));
  TOneFileConcordanceResult result;
  made.read = doc.MadeOneFileConcordance(text, request, result);
  made.words = result.words;
  if (made.read && doc.fConcordanceList->Count() > 0) made.plotted = doc.ComputePlot(false);
  return made;
}

}  // namespace corvane
