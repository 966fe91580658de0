// The index handler: names, the tokens of a making run and the queries.
#include "wordlist/index_handler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/index_type_list.h"
#include "wordlist/relationships_list.h"

namespace corvane {

namespace {

// Builds an index token by token in memory and answers word and phrase queries from it.
// HandleAWord appends each token, links it from the previous token of its type and keeps the
// type's counts in the token tree. SetRunningWordsAtFileStart must come before a text's tokens and
// EndOfText after them, because text counts and phrase limits rest on both. Queries find a type
// through TypeOf, then follow its links with TokenAt, which joins tokens on disk, links patched
// since and new tokens into one numbering.
std::string Lowered(std::string s) {
  // The byte is taken as unsigned because tolower is undefined for negative values other than EOF,
  // which a plain char above 127 could give.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

uint32_t LcidOf(const TTextsett_rec32& t) { return static_cast<uint32_t>(t.Get(TTextsett_rec32::LCID)); }

}  // namespace

TIndexHandler::TIndexHandler(TCVStatsList* stats, int32_t mode, const std::string& filename,
                             const TTextsett_rec32& text_settings, bool using_stoplist)
    : fStats(stats),
      TypeIndexTree(this, using_stoplist, LcidOf(text_settings)),
      TokenIndexTree(this, using_stoplist, LcidOf(text_settings)),
      fUsingStoplist(using_stoplist),
      fTextSettings(text_settings) {
  // A mode outside the enum is pulled to the nearest valid one, so later tests need only know the
  // three.
  fIndexMode = std::clamp<int32_t>(mode, kIndexCreate, kIndexReadOnly);
  IndexSettings = GetWordlistIndexSettings();
  SetPanicState(kRunOn);
  SetFileNameOfIndex(filename);
  // Setting the first name counts as a change from the empty one, so the flag is cleared again
  // here.
  fFilename_changed = false;
  fOk = !fFilename.empty();
}

TIndexHandler::~TIndexHandler() = default;

// The result is false in every case, so a caller can record the reason and leave in one statement.
// The making and query methods here pass show as false and leave only the text in fLastError.
bool TIndexHandler::Fail(std::string message, bool show) {
  fLastError = std::move(message);
  if (show) ShowNotice(TMessage{TMessageKind::kWarning, std::string(Res(R::CVError)), fLastError});
  return false;
}

void TIndexHandler::SetFileNameOfIndex(const std::string& name) {
  std::filesystem::path p(name);
  // Only the last extension goes: "a.b.types" becomes the base "a.b", from which the four names
  // are built.
  if (p.has_filename() && p.has_extension()) p.replace_extension();
  const std::string base = p.string();
  // Must be compared before fFilename is overwritten; names differing only in ASCII case count as
  // unchanged.
  fFilename_changed = Lowered(base) != Lowered(fFilename);
  fFilename = base;
  TypesFileName = base + ".types";
  TokensFileName = base + ".tokens";
  StatsFileName = base + ".stats";
  MarkupFileName = base + ".markup";
}

// ---- making

bool TIndexHandler::ReadyToStartComputing() {
  this_files_index_entries = 0;
  running_words_at_file_start = 0;
  return fOk;
}

void TIndexHandler::SetRunningWordsAtFileStart(int32_t n) {
  this_files_index_entries = 0;
  running_words_at_file_start = n;
}

void TIndexHandler::SetToken(int32_t i, const TTokensFileRec& token) {
  // For a token on disk only the link is kept; a change to its other fields would be lost here.
  // With 100 disk tokens, place 99 goes to the patch map and place 103 to fNewTokens[3].
  if (i < fDiskTokens) fPatchedNext[i] = token.next_known_token;
  else fNewTokens[static_cast<size_t>(i - fDiskTokens)] = token;
}

// Adds one token at the end of the index. The checks come first, so a refused position or text
// number changes no counts. The token itself is pushed last, which keeps place equal to
// TokenCount() while the links are set.
bool TIndexHandler::HandleAWord(std::u16string_view word, uint8_t marker, int32_t running_word,
                                int64_t byte_position, int32_t text_number) {
  if (!fOk || !fLoaded || fIndexMode == kIndexReadOnly)
    return Fail("The index " + fFilename + " is not open for adding texts.", false);
  const int32_t place = TokenCount();
  // The count after adding must still fit an int32_t, since places and TokenCount() are of that
  // type.
  if (place == INT32_MAX) return Fail("The index " + fFilename + " cannot hold more tokens.", false);
  if (byte_position < 0 || byte_position > INT32_MAX || text_number < 1)
    return Fail("A token of text " + std::to_string(text_number) + " lies beyond what an index can record.", false);
  TTokensFileRec token;
  token.file_number = text_number;
  token.file_byte_position = static_cast<int32_t>(byte_position);
  // The three marker bits share word_type_number with the type's number, so users of a token must
  // separate them before comparing types.
  const uint32_t markers = static_cast<uint32_t>(marker & 7) << kTokenMarkerShift;
  TIndexTypeRec* type = TokenIndexTree.TypeOfWord(word);
  // A type found with a frequency of 0 is a seed, not yet met in any text, and is handled as new
  // below.
  if (type != nullptr && type->freq > 0) {
    ++type->freq;
    // Tells whether this is the type's first token in the current text. If the text starts after
    // 500 running words, a last count of 480 means an earlier text and n_texts grows; 503 means
    // this text already counted it. The test must precede the update of last_running_word_count.
    if (type->last_running_word_count <= running_words_at_file_start) {
      ++this_files_index_entries;
      ++type->n_texts;
    }
    type->last_running_word_count = running_word;
    TTokensFileRec last;
    if (!TokenAt(type->last_token_place, last))
      return Fail("The last token of " + U8(word) + " in the index cannot be read.", false);
    // Extends the type's chain: if its last token was at 7 and this one is at 12, token 7 now
    // leads to 12 and last_token_place becomes 12. The earlier token may lie on disk, in which
    // case SetToken records a patch.
    last.next_known_token = place;
    SetToken(type->last_token_place, last);
    type->last_token_place = place;
    token.word_type_number = type->word_type_num | markers;
  } else {
    // Types are numbered from 0 in order of first appearance, so the count so far is also the next
    // free number.
    if (overall_index_types >= kMaxIndexTypes) return Fail("The index " + fFilename + " cannot number more types.", false);
    TIndexTypeRec fresh;
    fresh.n_texts = 1;
    fresh.freq = 1;
    fresh.word_type_num = static_cast<uint32_t>(overall_index_types);
    fresh.last_running_word_count = running_word;
    // With one token the chain starts and ends at the same place.
    fresh.first_token_place = fresh.last_token_place = place;
    fresh.w.assign(word);
    token.word_type_number = fresh.word_type_num | markers;
    ++overall_index_types;
    ++this_files_index_entries;
    // A seed of the same word becomes the type where it stands.
    if (type != nullptr) *type = std::move(fresh);
    else TokenIndexTree.Add_One_To_Nearest(std::move(fresh));
  }
  fNewTokens.push_back(token);
  ++TotalTokensInIndex;
  fTextsInIndex = std::max(fTextsInIndex, text_number);
  fLastRunningWord = std::max(fLastRunningWord, running_word);
  fAddedTexts = true;
  MyYieldProcess();
  return true;
}

void TIndexHandler::MarkLastToken(uint8_t marker) {
  // Only tokens added since the index was opened: those in the file belong to earlier texts.
  if (fNewTokens.empty()) return;
  // Bit 0, punctuation, is masked off. The bits are added with OR, so marks set earlier on the
  // token stay.
  fNewTokens.back().word_type_number |= static_cast<uint32_t>(marker & 6) << kTokenMarkerShift;
}

void TIndexHandler::EndOfText(int32_t text_number, const TSectionStartsList* sections) {
  if (sections != nullptr) UpdatedMarkupSections(text_number, *sections);
  // A text that added no tokens must not mark the last token of the text before it, hence the
  // check of the text number.
  if (!fNewTokens.empty() && fNewTokens.back().file_number == text_number)
    fNewTokens.back().word_type_number |= kTokenEndsText;
}

void TIndexHandler::UpdatedMarkupSections(int32_t text_number, const TSectionStartsList& sections) {
  // Appends without looking for duplicates, so a text's sections should be handed over once.
  for (const TSectionStart& s : sections.Items()) fMarkupSectionStarts.push_back({text_number, s.position, s.tag});
}

// ---- queries

bool TIndexHandler::TokenAt(int32_t i, TTokensFileRec& token) {
  if (i < 0 || i >= TokenCount()) return false;
  // Places run on from the disk tokens into the new ones: with 100 on disk, place 100 is
  // fNewTokens[0].
  if (i >= fDiskTokens) {
    token = fNewTokens[static_cast<size_t>(i - fDiskTokens)];
    return true;
  }
  if (!fTokenFileStream.Read(i, token)) return false;
  // The file still holds the old link, so without this step a chain would stop before the tokens
  // added since the index was opened.
  if (const auto it = fPatchedNext.find(i); it != fPatchedNext.end()) token.next_known_token = it->second;
  return true;
}

void TIndexHandler::SetupSortedWords() { TypeIndexTree.SetupSortedWords(); }

// The word is tried as given and then in upper case, the second time only if that differs. The
// pointer leads into a tree or the sorted list, so it should not be kept while types are added or
// the list is rebuilt.
const TIndexTypeRec* TIndexHandler::TypeOf(std::u16string_view word) {
  const auto lookUp = [this](std::u16string_view w) -> const TIndexTypeRec* {
    if (TypeIndexTree.Empty()) {
      // While an index is made its types are in the token tree.
      const TIndexTypeRec* t = TokenIndexTree.TypeOfWord(w);
      // Seeds are in the tree without having occurred, so they are reported as absent.
      return t != nullptr && t->freq > 0 ? t : nullptr;
    }
    // The sorted list is made on the first query and reused afterwards.
    if (!TypeIndexTree.SortedWords) SetupSortedWords();
    const int32_t at = TypeIndexTree.SortedWords->Find(w);
    return at < 0 ? nullptr : &TypeIndexTree.SortedWords->Items(at);
  };
  if (const TIndexTypeRec* t = lookUp(word)) return t;
  const std::u16string upper = Capitalised(TypeIndexTree.fLCID, word);
  return upper == word ? nullptr : lookUp(upper);
}

int32_t TIndexHandler::WordNumberFromWord(std::u16string_view word) {
  const TIndexTypeRec* t = TypeOf(word);
  return t != nullptr ? static_cast<int32_t>(t->word_type_num) : -1;
}

const TIndexTypeRec* TIndexHandler::PointerFromWordType(uint32_t n) const { return TypeIndexTree.TypeOfNumber(n); }

std::u16string TIndexHandler::WordFromWordType(uint32_t n) const {
  const TIndexTypeRec* t = PointerFromWordType(n);
  return t != nullptr ? t->w : std::u16string();
}

// Starts at the type's first token and follows next_known_token until -1. On damage the contexts
// gathered so far are still returned, so a caller who needs the full list has to look at
// LastError.
TTokenRecAndPlaceList TIndexHandler::ListOfAllContextsToAWord(std::u16string_view word) {
  TTokenRecAndPlaceList out;
  const TIndexTypeRec* type = TypeOf(word);
  if (type == nullptr) return out;
  const uint32_t n = type->word_type_num;
  for (int32_t place = type->first_token_place; place >= 0;) {
    TTokensFileRec token;
    // A link past the end of the index fails in TokenAt, and one to another word's token fails on
    // the type number.
    if (!TokenAt(place, token) || token.TypeNumber() != n) {
      Fail("The index " + fFilename + " is damaged: the tokens of " + U8(word) + " do not follow each other.", false);
      break;
    }
    out.push_back({place, token});
    // Each link must lead forwards, so that a damaged chain cannot loop.
    if (token.next_known_token != -1 && token.next_known_token <= place) {
      Fail("The index " + fFilename + " is damaged: the tokens of " + U8(word) + " lead backwards.", false);
      break;
    }
    place = token.next_known_token;
    MyYieldProcess();
  }
  return out;
}

void TIndexHandler::AddListOfAllContextsTo(std::u16string_view word, TIndexJumpList& jumps) {
  // Text numbers start at 1 in tokens but at 0 in jumps.
  for (const TTokenAndPlaceRec& r : ListOfAllContextsToAWord(word))
    jumps.push_back({r.token.file_number - 1, r.token.file_byte_position});
}

// Walks the contexts of the first word and checks the tokens directly after each, as neighbouring
// words have neighbouring places. For a three-word phrase whose first word is at 40, places 41 and
// 42 must hold the second and third types. The cost therefore follows the frequency of the first
// word, not the size of the index.
TIndexJumpList TIndexHandler::AllContextsOf(std::u16string_view phrase) {
  TIndexJumpList jumps;
  std::vector<std::u16string> words;
  for (std::u16string& w : StringArrayFromString(phrase))
    if (!w.empty()) words.push_back(std::move(w));
  if (words.empty()) return jumps;
  if (words.size() > static_cast<size_t>(kMaxPhraseWords)) {
    Fail("A phrase of more than " + std::to_string(kMaxPhraseWords) + " words cannot be looked up.", false);
    return jumps;
  }
  std::vector<uint32_t> numbers;
  for (const std::u16string& w : words) {
    const int32_t n = WordNumberFromWord(w);
    // One word missing from the index means the phrase cannot occur, so no token is read.
    if (n < 0) return jumps;
    numbers.push_back(static_cast<uint32_t>(n));
  }
  const int32_t k = static_cast<int32_t>(words.size());
  for (const TTokenAndPlaceRec& first : ListOfAllContextsToAWord(words.front())) {
    bool match = true;
    TTokensFileRec prev = first.token;
    for (int32_t j = 1; j < k && match; ++j) {
      TTokensFileRec next;
      // A phrase does not run on from one text into the next.
      match = !prev.EndsText() && TokenAt(first.index_place + j, next) && next.TypeNumber() == numbers[static_cast<size_t>(j)];
      prev = next;
    }
    // The jump leads to the phrase's first word.
    if (match) jumps.push_back({first.token.file_number - 1, first.token.file_byte_position});
  }
  if (global_keeping_log) {
    std::string line = U8(phrase) + " has " + std::to_string(jumps.size()) + " contexts: ";
    char hex[16];
    for (const TIndexJump& j : jumps) {
      // Six digits are a minimum; a 32-bit value takes at most eight, which with the comma and
      // terminator fits the 16 characters.
      std::snprintf(hex, sizeof hex, "%.6x,", static_cast<unsigned>(j.byte_position));
      line += hex;
    }
    AddToLogFile(line);
  }
  return jumps;
}

int32_t TIndexHandler::AddHeadWordToExtras(std::u16string_view head, int32_t /*total*/) {
  return WordNumberFromWord(head);
}

int32_t TIndexHandler::AddVariantToExtras(std::u16string_view variant, int32_t /*frequency*/, int32_t /*head_number*/) {
  if (TypeIndexTree.Empty()) return -1;
  if (!TypeIndexTree.SortedWords) SetupSortedWords();
  // Unlike WordNumberFromWord, this has no second try in upper case, and it gives a position in
  // the sorted list rather than a type number.
  return TypeIndexTree.SortedWords->Find(variant);
}

void TIndexHandler::AddToItemsToProcess(std::u16string_view word) {
  // Stored in the same form that TypeOf falls back to; a word added twice is kept twice.
  ItemsToProcess.push_back(Capitalised(TypeIndexTree.fLCID, word));
}

std::u16string TIndexHandler::TypeRecArrayToString(const std::vector<uint32_t>& types, bool& all_found) const {
  all_found = true;
  std::u16string out;
  for (uint32_t n : types) {
    std::u16string w;
    if (n == kWildcardTypeNumber) {
      w = u"*";
    } else if (const TIndexTypeRec* t = PointerFromWordType(n)) {
      w = t->w;
    } else {
      // Unknown numbers are left out of the text and only flagged, so the result can hold fewer
      // words than types; an empty list counts as all found.
      all_found = false;
      continue;
    }
    if (!out.empty()) out += u' ';
    out += w;
  }
  return out;
}

int32_t TIndexHandler::RunningWordsOfIndex() const {
  // Held at 0 in case more tokens are subtracted than exist: 1000 less 40 gives 960, but 30 less
  // 40 gives 0.
  return std::max(0, TokenCount() - IndexSettings.Get(TWordlist_index_settings_rec::TokensSubtracted));
}

// ---- settings

void TIndexHandler::ResetTheSettingsFromTextbuf() {
  // Only the groups copied below are replaced; other index settings, such as TokensSubtracted
  // unless it lies within the copied range, keep their values.
  const TWordlist_index_settings_rec current = GetWordlistIndexSettings();
  using S = TWordlist_index_settings_rec;
  IndexSettings.Set(S::MinTypeFrequency, current.Get(S::MinTypeFrequency));
  auto from = current.View();
  IndexSettings.View().CopyIn(S::kRelationSettings, from.Slice(S::kRelationSettings, S::kRelationSettingsSize));
  IndexSettings.SetClusterSettings(current.ClusterSettings());
  const uint32_t horizons = GetConcSaveRecCollocHorizons();
  // Two horizons travel in one 32-bit value, the low half going to slot 0 and the high half to
  // slot 1: 0x00050004 gives 4 and 5.
  IndexSettings.Set(S::CollocHorizons, 0, static_cast<int16_t>(horizons & 0xFFFF));
  IndexSettings.Set(S::CollocHorizons, 1, static_cast<int16_t>(horizons >> 16));
}

std::vector<std::u16string> TIndexHandler::DetailsOfCurrentSettings(bool clustering) const {
  std::vector<std::u16string> lines;
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, Res(R::CVIndexFrequency),
                                     IndexSettings.Get(TWordlist_index_settings_rec::MinTypeFrequency))));
  const auto yesNo = [](bool b) { return Res(b ? R::CVYes : R::CVNo); };
  // The short report ends here and uses the handler's own stop-list flag, while the cluster report
  // below reads the type tree's.
  if (!clustering) {
    lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVStopList), yesNo(fUsingStoplist))));
    return lines;
  }
  using CS = TWordClusterSettingsRec;
  const CS c = IndexSettings.ClusterSettings();
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVStopList), yesNo(TypeIndexTree.fUsing_stoplist))));
  // These settings say what is left out while the lines say what is included, so a value of 0
  // prints as yes; the same holds for numbers and phrase frames.
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVStopListItems), yesNo(c.Get(CS::ApplyStopList) == 0))));
  lines.push_back(
      U16(FormatResource(R::CVIncludingXY, Res(R::CVNumbers), yesNo(c.Get(TClusterSettingsMore::LeaveOutNumbers) == 0))));
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVTextDispersion), yesNo(c.Get(CS::KeepPositions) != 0))));
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVPhraseFrames), yesNo(c.Get(CS::NoPhraseFrames) == 0))));
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, "seconds per word", c.Get(CS::MaxSecondsPerNode))));
  lines.push_back(U16(FormatResource(R::CVClusterSize, c.Get(CS::SmallestSize), c.Get(CS::LargestSize))));
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, "per cent of the running words", c.Get(CS::MaxNodeShare))));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, Res(R::CVFrequency), c.Get(CS::MinFrequency))));
  lines.push_back(U16(FormatResource(R::CVStopAtXBreak, c.Get(TClusterSettingsMore::StopAtLevel))));
  return lines;
}

}  // namespace corvane
