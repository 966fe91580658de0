// The word-counting tree: counting, the text statistics and the walk into the word list.
#include "wordlist/wordlisttree.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <span>

#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/parallel.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "platform/stats/dispersion.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/tokeniser.h"

namespace corvane {

namespace {

// Units of a text: sentence, paragraph, heading, section (kinds 1 to 4), then the ratio windows.
constexpr int32_t kSTTRSlot = 5;

// Any kind outside 1 to 4 lands on sttr, so kSTTRSlot needs no case of its own. RunningStep also
// uses the kind less one as an array index, so kinds must stay within 1 to 5.
TStatsTriplet& TripletOf(TOne_text_stats_rec& r, int32_t kind) {
  switch (kind) {
    case 1: return r.sentences;
    case 2: return r.paragraphs;
    case 3: return r.headings;
    case 4: return r.sections;
    default: return r.sttr;
  }
}

// Plain code unit order, independent of any locale. WordsInOrder packs the first units of a word
// into numbers and relies on this same order; a collating comparison here would contradict those
// numbers.
int CodeUnitCompare(std::u16string_view a, std::u16string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Four code units a step, then a final mix.
uint32_t KeyHash(std::u16string_view key) {
  // The length goes into the starting value because the last units are padded with zeros: "a" and
  // "a" followed by a 0 unit have the same tail and differ only in their size.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
  const char16_t* p = key.data();
  size_t n = key.size();
  for (; n >= 4; n -= 4, p += 4) {
    uint64_t v;
    // Copied rather than read through a cast pointer, since the units need not be aligned for a
    // 64-bit read.
    std::memcpy(&v, p, sizeof v);
    h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  uint64_t tail = 0;
  // One to three leftover units go to bits 0, 16 and 32. With none left the tail is 0 and the mix
  // below still runs.
  for (size_t i = 0; i < n; ++i) tail |= static_cast<uint64_t>(p[i]) << (16 * i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  // The tables take their slot from the low bits of the hash, so the shifts above fold the high
  // bits down before the upper half is dropped.
  return static_cast<uint32_t>(h);
}

bool SameUnits(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  // Keys are mostly short: a loop beats calling memcmp.
  if (a.size() <= 16) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// One step of the running mean and spread of a unit kind (1 to 4) or of the ratio windows (5).
void RunningStep(TOne_text_stats_rec& rec, std::array<TUnitRunning, 5>& running, int32_t kind, double x) {
  TStatsTriplet& t = TripletOf(rec, kind);
  TUnitRunning& r = running[static_cast<size_t>(kind - 1)];
  const double n = t.count;
  // Uses the mean and count from before this value, so it has to come ahead of the mean's update
  // and the count's increment.
  r.spread += n / (n + 1) * (x - r.mean) * (x - r.mean);
  r.mean = kind == kSTTRSlot ? (n * r.mean + x) / (n + 1) : (x + n * r.mean) / (n + 1);
  ++t.count;
  // The record gets rounded copies; the doubles in running carry the calculation on, so float
  // rounding does not build up from step to step.
  t.mean = static_cast<float>(r.mean);
  t.std_dev = static_cast<float>(r.spread);
}

}  // namespace

// Brings the stored settings into ranges the counting code can use without further checks: an
// unset upper limit becomes a very large number, and an unusable value falls back to a default.
TWordlistTreeSettings TWordlistTreeSettings::From(const TTextsett_rec32& text, const TWordlist_settings_rec& wordlist,
                                                  bool uses_stoplist, int32_t tool) {
  TWordlistTreeSettings s;
  s.tag_treatment = text.Get(TTextsett_rec32::TagTreatment);
  // AddWordToTree acts on treatments 1, 2 and 3 only; a larger number is read as 0, where tags
  // play no part in a word's node.
  if (s.tag_treatment > 3) s.tag_treatment = 0;
  s.numbers_included = text.Get(TTextsett_rec32::NumbersIncluded);
  s.lcid = static_cast<uint32_t>(text.Get(TTextsett_rec32::LCID));
  const int32_t maxTexts = text.Get(TTextsett_rec32::MaxTexts);
  s.max_texts = maxTexts <= 0 ? 0x7FFFFFFF : maxTexts;
  // At least 1, so a token without any visible length can never pass the minimum test.
  s.min_word_length = std::max<int32_t>(1, wordlist.Get(TWordlist_settings_rec::MinWordLength));
  s.max_word_length = wordlist.Get(TWordlist_settings_rec::MaxWordLength);
  if (s.max_word_length <= 0) s.max_word_length = 50;
  s.sttr_tokens_per_window = wordlist.Get(TWordlist_settings_rec::STTRTokensPerWindow);
  s.min_frequency = wordlist.Get(TWordlist_settings_rec::MinFrequency);
  const int32_t maxFreq = wordlist.Get(TWordlist_settings_rec::MaxFrequency);
  s.max_frequency = maxFreq <= 0 ? 0x7FFFFFFF : maxFreq;
  s.min_texts = wordlist.Get(TWordlist_settings_rec::MinTexts);
  s.case_sensitive = wordlist.Get(TWordlist_settings_rec::CaseSensitive) != 0;
  s.exact_word_length = GetExactWordLength();
  s.tags_as_descriptions = (GetTagPreferences() & 0xFF) != 0;
  s.stoplist_tool = tool;
  // The continuous flag is one byte of a packed setting, hence the shift and mask. It matters only
  // if this run uses a stop list at all.
  s.continuous_stoplist = uses_stoplist && ((GetStopListSettings(tool) >> kStopListContinuousShift) & 0xFF) != 0;
  return s;
}

TWordlistTree::TWordlistTree(TCVWordList* list, const TTextTagHandler* tags, const TWordlistTreeSettings& settings,
                             std::vector<int64_t> divisions, bool literal)
    : fList(list), fTags(tags), fSettings(settings), byte_divisions(std::move(divisions)), fLiteral(literal) {
  // With no divisions given, one open-ended division takes every position, so each node has at
  // least one division count and the index arithmetic on fDivFreqs holds.
  if (byte_divisions.empty()) byte_divisions.push_back(INT64_MAX);
  SetTreeInUnicode(true);  // texts are decoded to UTF-16 when loaded
  fOverall_Stats.sttr_basis = fSettings.sttr_tokens_per_window;
  Seed_Tree();
}

TWordlistTree::~TWordlistTree() { Clear(); }

// Seeds go into the base tree through Add_One, never into fNodes. The hash therefore holds none of
// them, while TypeCount and WordsInOrder have to leave them out when the literal tree is in use.
void TWordlistTree::Seed_Tree() {
  for (std::u16string_view key : kSeedKeysUnicode) {
    Wordlist_tree_rec seed;
    seed.w = seed.prefixo_or_tag = seed.suffixo = std::u16string(key);
    seed.is_seed = true;
    Add_One(std::move(seed));
  }
}

// Hands the hash's storage to the caller without copying a word. Node numbers kept from before,
// such as those filled in by FindForms, mean nothing to this tree afterwards.
TWordlistTree::THeldWords TWordlistTree::ReleaseWords() {
  THeldWords held{std::move(fNodes), std::move(fHot), std::move(fDivFreqs), std::move(fKeyUnits),
                  std::move(fKeyStarts), std::move(fIndex)};
  // A moved-from vector is valid but its contents are unspecified; clearing makes the hash
  // reliably empty for the next count.
  fNodes.clear();
  fHot.clear();
  fDivFreqs.clear();
  fKeyUnits.clear();
  fKeyStarts.clear();
  fIndex.clear();
  return held;
}

// The six vectors are emptied together because a node number indexes all of them; one left filled
// would pair new words with old counts. The seeds return last, after Clear has emptied the base
// tree.
void TWordlistTree::ClearAndSeed() {
  Clear();
  fNodes.clear();
  fHot.clear();
  fDivFreqs.clear();
  fKeyUnits.clear();
  fKeyStarts.clear();
  fIndex.clear();
  Seed_Tree();
}

// Orders by word, tag number, prefix, suffix and lastly seed before word. The result is 0 only for
// the same form, on which the literal tree's matching and the sort in WordsInOrder both depend.
int TWordlistTree::CompareWords(const Wordlist_tree_rec& a, const Wordlist_tree_rec& b) {
  int c = CodeUnitCompare(a.w, b.w);
  if (c != 0) return c;
  if (a.tag_number_1Based != b.tag_number_1Based) return a.tag_number_1Based < b.tag_number_1Based ? -1 : 1;
  c = CodeUnitCompare(a.prefixo_or_tag, b.prefixo_or_tag);
  if (c != 0) return c;
  c = CodeUnitCompare(a.suffixo, b.suffixo);
  if (c != 0) return c;
  // A seed and a word of the same three strings stay apart.
  return a.is_seed == b.is_seed ? 0 : (a.is_seed ? -1 : 1);
}

// Only the literal tree's count includes the seeds, so only there are they subtracted.
int32_t TWordlistTree::TypeCount() const {
  if (!fLiteral) return static_cast<int32_t>(fNodes.size());
  return Count() - kSeedKeyCount;
}

// --- The tokeniser ---

bool TWordlistTree::Processed_Buffer(const char16_t* buffer, const TCharKind* kinds, size_t length, int64_t bytePos,
                                     bool is_utf16) {
  const int64_t bytesPerUnit = is_utf16 ? 2 : 1;
  const int32_t window = fSettings.sttr_tokens_per_window;
  auto& wd = Clearables.wd_contagems;
  size_t pos = 0;
  TRawToken t;
  uint32_t sinceYield = 0;
  while (NextToken(kinds, length, pos, t)) {
    if (t.marker != 0) {
      // A marker closes or opens a text unit but is no word: it skips the word counters, the ratio
      // window and the yield count.
      HandleMarker(t.marker);
      continue;
    }
    if (StopRequested()) return false;
    std::u16string_view token(buffer + t.start, t.end - t.start);
    if (t.hidden_chars > 0) {
      // Hidden characters (excluded mark-up) are taken out of the word.
      fScratchWord.clear();
      for (size_t i = t.start; i < t.end; ++i)
        if (kinds[i] != kKindHidden) fScratchWord.push_back(buffer[i]);
      token = fScratchWord;
    }
    // This length stays in use after a number becomes "#" below, so a removed number is tested and
    // tallied by its own length, not by 1.
    const int32_t len = t.Length();
    ++fRunningWords;
    ++wd[0];
    if (fSettings.continuous_stoplist &&
        FoundInTheList(fSettings.stoplist_tool, token, true, kStopList) != nullptr) {
      // A stop-listed word leaves the word count but keeps its running word number. It is skipped
      // before token_counter, so it does not help to fill a ratio window.
      --wd[0];
      continue;
    }
    // Counted ahead of the length test: a word that is too short still takes up a place in the
    // ratio window.
    ++Clearables.token_counter;
    bool inWordCount = true;
    bool kept = true;
    std::u16string_view word = token;
    std::u16string_view tag;
    if (t.is_number && !fSettings.numbers_included) {
      // All removed numbers share the one node "#". They stay in the tree and the running words
      // but leave the word count.
      word = u"#";
      --wd[0];
      inWordCount = false;
      ++Clearables.numbers_removed_count;
    }
    if (len < fSettings.min_word_length || len <= 0) {
      // A removed number has left the word count already.
      if (inWordCount) --wd[0];
      --fRunningWords;
      kept = false;
    }
    if (kept) {
      // Lengths above 50 have no slot and go untallied, though the word itself is still counted.
      if (len <= 50) ++ftemp_stats.word_lengths[static_cast<size_t>(len)];
      if (t.tag_chars > 0 && !word.empty() && word.front() == u'<') {
        // The last ">" ends the tag part, so several tags in front stay together: "<a><b>dog"
        // gives the tag "<a><b>" and the word "dog".
        const size_t close = word.rfind(u'>');
        if (close != std::u16string_view::npos) {
          tag = word.substr(0, close + 1);
          word = word.substr(close + 1);
          ATextHasTags = true;
          has_affixes = true;
        }
      }
      // An overlong word is cut so that the result, with its "+", has exactly the maximum length:
      // with a maximum of 5, "running" becomes "runn+". Distinct long words with the same
      // beginning thus share a node. The size test guards against a word that is already shorter
      // than the token's length suggests.
      if (len > fSettings.max_word_length && !fSettings.exact_word_length && fSettings.max_word_length >= 1 &&
          word.size() > static_cast<size_t>(fSettings.max_word_length)) {
        fScratchKey.assign(word.substr(0, static_cast<size_t>(fSettings.max_word_length - 1)));
        fScratchKey.push_back(u'+');
        // The cut word needs a buffer of its own: AddWordToTree builds its key in fScratchKey
        // while still reading the word, and a view into that string would change or dangle.
        fScratchCut = fScratchKey;
        word = fScratchCut;
      }
      // Only tagged words count under treatment 3 once tags were seen; this token's own tag decides.
      if (fSettings.tag_treatment == 3 && ATextHasTags && (tag.empty() || t.tag_chars == 0)) kept = false;
    }
    if (kept) {
      // Positions run on over all texts. With 1000 bytes done, a buffer at offset 0 and a token at
      // unit 10 of UTF-16 text, the position is 1020.
      int64_t position = file_bytes_done + bytePos + static_cast<int64_t>(t.start) * bytesPerUnit;
      // Held to the text's last byte so that its words cannot slip into a division that starts
      // with the next text. An fTextEnd of 0 means no size was given, and nothing is clamped.
      if (fTextEnd > 0) position = std::min(position, fTextEnd);
      AddWordToTree(word, tag, position, t.tag_number);
    }
    // Follows AddWordToTree because the window's type count must include this token. A window of 0
    // or less turns the ratio off.
    if (window > 0 && Clearables.token_counter >= window) ComputeSTTRStep();
    if (++sinceYield == 256) {
      sinceYield = 0;
      MyYieldProcess();
    }
  }
  return !StopRequested();
}

// Gives each distinct key a number, counting up from 0 in order of first appearance, and returns
// the same number for later occurrences. The table is probed slot by slot from the hash and holds
// form numbers, with -1 for a free slot.
int32_t TTextWordForms::FormOf(std::u16string_view key) {
  const size_t count = fHashes.size();
  // Grown before it is more than half full, so a probe always meets a free slot and ends. A table
  // of 256 takes 128 forms; the call after that doubles it to 512. Sizes stay powers of two, as
  // the mask requires.
  if ((count + 1) * 2 > fIndex.size()) {
    fIndex.assign(fIndex.empty() ? 256 : fIndex.size() * 2, -1);
    const size_t mask = fIndex.size() - 1;
    for (size_t f = 0; f < count; ++f) {
      size_t i = fHashes[f] & mask;
      while (fIndex[i] >= 0) i = (i + 1) & mask;
      // The keys are known to differ, so the stored hashes are enough to place them again and no
      // key is read.
      fIndex[i] = static_cast<int32_t>(f);
    }
  }
  const uint32_t hash = KeyHash(key);
  const size_t mask = fIndex.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const int32_t f = fIndex[i];
    if (f < 0) {
      fIndex[i] = static_cast<int32_t>(count);
      fKeys.append(key);
      fStarts.push_back(static_cast<uint32_t>(fKeys.size()));
      fHashes.push_back(hash);
      return fIndex[i];
    }
    // The full hash is compared first; keys are compared unit by unit only where it agrees.
    if (fHashes[static_cast<size_t>(f)] == hash && SameUnits(Key(f), key)) return f;
  }
}

// Cutting ahead produces items without tag text and without a stop list result, so it is limited
// to settings under which neither affects the counts.
bool TWordlistTree::CanCutAhead(const TWordlistTreeSettings& settings) {
  return settings.tag_treatment == 0 && !settings.continuous_stoplist;
}

// The tokenising of Processed_Buffer, with what it counts left to Processed_Items.
bool TWordlistTree::CutForCounting(const TWordlistTreeSettings& settings, const char16_t* buffer,
                                   const TCharKind* kinds, size_t length, TTextWordForms& forms,
                                   std::vector<TCountedItem>& items) {
  items.clear();
  // An item stores its start in 32 bits, so a longer buffer is refused.
  if (!CanCutAhead(settings) || length > UINT32_MAX) return false;
  size_t pos = 0;
  TRawToken t;
  std::u16string scratch, cut, key;
  while (NextToken(kinds, length, pos, t)) {
    // Added before the tests below: a word that is too short remains as an item without a form,
    // since it still counts toward the ratio window.
    TCountedItem& item = items.emplace_back();
    if (t.marker != 0) {
      item.marker = static_cast<uint16_t>(t.marker);
      continue;
    }
    item.start = static_cast<uint32_t>(t.start);
    const int32_t len = t.Length();
    item.length = len;
    const bool numberOut = t.is_number && !settings.numbers_included;
    // Set before the length test, because a number that is too short still counts as removed.
    if (numberOut) item.flags |= TCountedItem::kNumberOut;
    if (len < settings.min_word_length || len <= 0) continue;
    std::u16string_view word(buffer + t.start, t.end - t.start);
    if (t.hidden_chars > 0) {
      scratch.clear();
      for (size_t i = t.start; i < t.end; ++i)
        if (kinds[i] != kKindHidden) scratch.push_back(buffer[i]);
      word = scratch;
    }
    if (numberOut) word = u"#";
    if (t.tag_chars > 0 && !word.empty() && word.front() == u'<') {
      const size_t close = word.rfind(u'>');
      if (close != std::u16string_view::npos) {
        word = word.substr(close + 1);
        // The tag's text is dropped because the key has no place for it under treatment 0. The
        // flag lets the replay record that the text has tags.
        item.flags |= TCountedItem::kTagSplit;
      }
    }
    if (len > settings.max_word_length && !settings.exact_word_length && settings.max_word_length >= 1 &&
        word.size() > static_cast<size_t>(settings.max_word_length)) {
      cut.assign(word.substr(0, static_cast<size_t>(settings.max_word_length - 1)));
      cut.push_back(u'+');
      word = cut;
    }
    // The hash's key of a word without tag or prefix (see AddWordToTree).
    key.assign(word);
    key.push_back(u'\0');
    // 0xFFFF is the tag number AddWordToTree uses under treatment 0. Both must build the same key:
    // "dog" is d, o, g, 0, 0xFFFF. Otherwise one word would get two nodes, depending on the route
    // it came by.
    key.push_back(static_cast<char16_t>(0xFFFF));
    item.form = forms.FormOf(key);
  }
  return true;
}

// Replays cut items against the tree with the counter steps of Processed_Buffer. nodes remembers
// the node of each form, -1 where unknown, so the hash is searched once per form instead of once
// per word. It must belong to these forms and to this tree's present contents.
bool TWordlistTree::Processed_Items(const TCountedItem* items, size_t count, const TTextWordForms& forms,
                                    std::vector<int32_t>& nodes, int64_t bytePos, bool is_utf16) {
  const int64_t bytesPerUnit = is_utf16 ? 2 : 1;
  const int32_t window = fSettings.sttr_tokens_per_window;
  auto& wd = Clearables.wd_contagems;
  if (nodes.size() < static_cast<size_t>(forms.Count())) nodes.resize(static_cast<size_t>(forms.Count()), -1);
  uint32_t sinceYield = 0;
  const size_t divisions = byte_divisions.size();
  constexpr size_t kAhead = 12;  // items looked at ahead: the counts they touch are fetched early
  for (size_t k = 0; k < count; ++k) {
    if (k + kAhead < count && !fLiteral) {
      const TCountedItem& next = items[k + kAhead];
      // For a known node its counts are fetched, for an unknown one the slot where the search will
      // begin. This affects speed only, never the result.
      if (next.marker == 0 && next.form >= 0) {
        const int32_t node = nodes[static_cast<size_t>(next.form)];
        if (node >= 0) {
          __builtin_prefetch(&fHot[static_cast<size_t>(node)]);
          __builtin_prefetch(&fDivFreqs[static_cast<size_t>(node) * divisions]);
        } else if (!fIndex.empty()) {
          __builtin_prefetch(&fIndex[forms.Hash(next.form) & (fIndex.size() - 1)]);
        }
      }
    }
    const TCountedItem& t = items[k];
    if (t.marker != 0) {
      HandleMarker(t.marker);
      continue;
    }
    if (StopRequested()) return false;
    ++fRunningWords;
    ++wd[0];
    ++Clearables.token_counter;
    bool inWordCount = true;
    if (t.flags & TCountedItem::kNumberOut) {
      --wd[0];
      inWordCount = false;
      ++Clearables.numbers_removed_count;
    }
    // No form means the word was too short: it is taken back out of the word count and the running
    // words but stays in token_counter.
    if (t.form < 0) {
      if (inWordCount) --wd[0];
      --fRunningWords;
    } else {
      if (t.length <= 50) ++ftemp_stats.word_lengths[static_cast<size_t>(t.length)];
      if (t.flags & TCountedItem::kTagSplit) {
        ATextHasTags = true;
        has_affixes = true;
      }
      int64_t position = file_bytes_done + bytePos + static_cast<int64_t>(t.start) * bytesPerUnit;
      if (fTextEnd > 0) position = std::min(position, fTextEnd);
      const std::u16string_view key = forms.Key(t.form);
      // Drops the closing 0 and tag number of the key, which leaves the word itself.
      const std::u16string_view word = key.substr(0, key.size() - 2);
      if (fLiteral) {
        AddWordToTree(word, {}, position, 0);
      } else {
        Clearables.division_num = CorrectDivision(position);
        // Each word first counts as a new type of the window; CountAgain takes that back if the
        // window has seen it already. The division must be set beforehand, as both calls below
        // read it.
        ++Clearables.valid_type_token_ratio_types;
        int32_t& node = nodes[static_cast<size_t>(t.form)];
        if (node >= 0) CountAgain(static_cast<size_t>(node));
        else node = CountedKey(key, forms.Hash(t.form), word, {}, 0xFFFF);
      }
    }
    if (window > 0 && Clearables.token_counter >= window) ComputeSTTRStep();
    if (++sinceYield == 256) {
      sinceYield = 0;
      MyYieldProcess();
    }
  }
  return !StopRequested();
}

// --- Tallies ---

TTextTally TTextTally::Started(const TWordlistTreeSettings& settings) {
  TTextTally t;
  t.usable = true;
  t.stats.sttr_basis = settings.sttr_tokens_per_window;
  return t;
}

// HandleMarker on the tally's own counters.
void TTextTally::Marker(int32_t code, const TTagsFoundArray& markers) {
  if (code < kFirstTextUnitMarker || code >= kFirstTextUnitMarker + kTextUnitMarkerCount) return;
  auto& wd = clearables.wd_contagems;
  const int32_t unit = (code - kFirstTextUnitMarker) / 2;
  const bool isStart = (code - kFirstTextUnitMarker) % 2 == 0;
  bool counting = !isStart || markers[static_cast<size_t>(code + 1 - kFirstTextUnitMarker)] == 0;
  if (unit == 0 && in_heading) counting = false;
  if (counting) {
    const int32_t length = wd[0] - wd[static_cast<size_t>(unit + 1)];
    if (length > 0) {
      RunningStep(stats, running, unit + 1, length);
      // The overall record belongs to the tree, so the step is only noted here. CountTally replays
      // the notes in this order, which gives the overall mean and spread the same sequence of
      // values as direct counting.
      overall.push_back({static_cast<uint8_t>(unit + 1), length});
    }
  }
  wd[static_cast<size_t>(unit + 1)] = wd[0];
  if (unit == 2) {
    in_heading = isStart;
    wd[1] = wd[0];
  }
}

// Processed_Items on the tally's own counters: a form's last occurrence stands for its node's.
void TTextTally::AddItems(const TWordlistTreeSettings& settings, const TCountedItem* items, size_t count,
                          int32_t forms, const TTagsFoundArray& markers, int64_t bytePos, bool is_utf16) {
  const int64_t bytesPerUnit = is_utf16 ? 2 : 1;
  const int32_t window = settings.sttr_tokens_per_window;
  auto& c = clearables;
  auto& wd = c.wd_contagems;
  if (counts.size() < static_cast<size_t>(forms)) {
    // Resizing keeps earlier counts and gives new forms a 0. In last_word, 0 means not seen yet,
    // which is unambiguous because running word numbers start at 1.
    counts.resize(static_cast<size_t>(forms), 0);
    last_word.resize(static_cast<size_t>(forms), 0);
  }
  for (size_t k = 0; k < count; ++k) {
    const TCountedItem& t = items[k];
    if (t.marker != 0) {
      Marker(t.marker, markers);
      continue;
    }
    ++running_words;
    ++wd[0];
    ++c.token_counter;
    bool inWordCount = true;
    if (t.flags & TCountedItem::kNumberOut) {
      --wd[0];
      inWordCount = false;
      ++c.numbers_removed_count;
    }
    if (t.form < 0) {
      if (inWordCount) --wd[0];
      --running_words;
    } else {
      if (t.length <= 50) ++stats.word_lengths[static_cast<size_t>(t.length)];
      if (t.flags & TCountedItem::kTagSplit) tag_split = true;
      const int64_t position = bytePos + static_cast<int64_t>(t.start) * bytesPerUnit;
      if (first_position < 0) first_position = position;
      last_position = position;
      ++c.valid_type_token_ratio_types;
      int32_t& last = last_word[static_cast<size_t>(t.form)];
      // A form new to the text is also new to the window. For "the cat the" in the first window,
      // the type count goes 1, 2, then 3 and back to 2, because the last "the" was word 1, after
      // the window's start at 0.
      if (last == 0) ++c.this_files_entries;
      else if (last > c.run_w_at_window_start) --c.valid_type_token_ratio_types;
      ++counts[static_cast<size_t>(t.form)];
      last = running_words;
    }
    if (window > 0 && c.token_counter >= window) {
      // The number of distinct forms in the window, not yet a ratio.
      const int32_t x = c.valid_type_token_ratio_types;
      RunningStep(stats, running, kSTTRSlot, x);
      overall.push_back({static_cast<uint8_t>(kSTTRSlot), x});
      c.token_counter = 0;
      c.valid_type_token_ratio_types = 0;
      c.run_w_at_window_start = running_words;
    }
  }
}

// A tally knows how often a form occurs but not where, so its words must all fall in one division.
// Positions rise through the text and division numbers never fall with them, so comparing the
// first and last word is enough. A tally without words fits anywhere.
bool TWordlistTree::CanCountTally(const TTextTally& tally) const {
  if (fLiteral || !tally.usable) return false;
  if (tally.first_position < 0) return true;
  auto divisionAt = [this](int64_t p) {
    p += file_bytes_done;
    return CorrectDivision(fTextEnd > 0 ? std::min(p, fTextEnd) : p);
  };
  return divisionAt(tally.first_position) == divisionAt(tally.last_position);
}

// Adds a whole text to the tree in one pass over its forms. It replaces the current text's
// counters instead of adding to them, so it belongs between StartText, which sets the file number,
// and FinishText, and not beside other counting of the same text. CanCountTally should have agreed
// first, since all counts go to one division.
bool TWordlistTree::CountTally(const TTextTally& tally, const TTextWordForms& forms,
                               const std::vector<int32_t>& nodes) {
  if (StopRequested()) return false;
  const int32_t n = forms.Count();
  // Checked before anything is changed, so a refusal here leaves the tree as it was.
  if (tally.counts.size() < static_cast<size_t>(n) || nodes.size() < static_cast<size_t>(n)) return false;
  int64_t at = file_bytes_done + std::max<int64_t>(0, tally.first_position);
  if (fTextEnd > 0) at = std::min(at, fTextEnd);
  const uint8_t d = tally.first_position < 0 ? kNoDivision : CorrectDivision(at);
  const size_t divisions = byte_divisions.size();
  const bool counted = d != kNoDivision && d < divisions;
  const int32_t start = fRunningWords;
  const int32_t file = Clearables.file_number;
  constexpr int32_t kAhead = 8;
  for (int32_t f = 0; f < n; ++f) {
    if (f + kAhead < n) {
      const int32_t ahead = nodes[static_cast<size_t>(f + kAhead)];
      if (ahead >= 0) {
        __builtin_prefetch(&fHot[static_cast<size_t>(ahead)]);
        if (counted) __builtin_prefetch(&fDivFreqs[static_cast<size_t>(ahead) * divisions + d]);
      }
    }
    const int32_t count = tally.counts[static_cast<size_t>(f)];
    // The form does not occur in this text; going on would create a node with a frequency of 0.
    if (count == 0) continue;
    // The tally's word numbers start at 1 for each text: with 1000 words before it, a last
    // occurrence at 7 becomes 1007.
    const int32_t runW = start + tally.last_word[static_cast<size_t>(f)];
    int32_t node = nodes[static_cast<size_t>(f)];
    if (node < 0) {
      const std::u16string_view key = forms.Key(f);
      bool added = false;
      // A -1 may be out of date if the word was added after the look-up, so the hash is asked
      // again before a node is made.
      node = FindOrAddKey(key, forms.Hash(f), added);
      if (added) {
        // FindOrAddKey has already stored the key and given out the number; the node, its counts
        // and its division row must all follow here to stay in step.
        Wordlist_tree_rec& rec = fNodes.emplace_back();
        rec.w.assign(key.substr(0, key.size() - 2));
        rec.tag_number_1Based = 0xFFFF;
        fHot.push_back({count, 1, file, runW});
        fDivFreqs.resize(fDivFreqs.size() + divisions, 0);
        if (counted) fDivFreqs[fDivFreqs.size() - divisions + d] = count;
        continue;
      }
    }
    THot& h = fHot[static_cast<size_t>(node)];
    h.f += count;
    // Counts the text once per node. It relies on file numbers that rise from text to text.
    if (h.file_number < file) {
      ++h.n_files;
      h.file_number = file;
    }
    h.run_w = runW;
    if (counted) fDivFreqs[static_cast<size_t>(node) * divisions + d] += count;
    if ((f & 255) == 255) MyYieldProcess();
  }
  fRunningWords = start + tally.running_words;
  // The tally's counters become the tree's, with the word numbers moved up by the words before
  // this text, so FinishText can go on as if the text had been counted word by word.
  TWLTree_rec c = tally.clearables;
  c.file_number = file;
  c.run_w_at_text_start = start;
  c.run_w_at_window_start += start;
  c.division_num = d;
  Clearables = c;
  ftemp_stats = tally.stats;
  fTextRunning = tally.running;
  fInHeading = tally.in_heading;
  // Only the overall record is stepped, as the text's own statistics were taken over complete from
  // the tally.
  for (const TTextTally::TStep& step : tally.overall) OverallStep(step.kind, step.x);
  if (tally.tag_split) {
    ATextHasTags = true;
    has_affixes = true;
  }
  MyYieldProcess();
  return !StopRequested();
}

// Codes come in pairs, start then end, for sentence, paragraph, heading and section. An offset of
// 4 from the first code gives unit 2 and an even remainder: the start of a heading. Other codes
// are ignored.
void TWordlistTree::HandleMarker(int32_t code) {
  if (code < kFirstTextUnitMarker || code >= kFirstTextUnitMarker + kTextUnitMarkerCount) return;
  auto& wd = Clearables.wd_contagems;
  const int32_t unit = (code - kFirstTextUnitMarker) / 2;  // 0 sentence .. 3 section
  const bool isStart = (code - kFirstTextUnitMarker) % 2 == 0;
  // An end marker closes its unit. A start marker does so only if the text has no end markers of
  // that kind, being then the only sign that the previous unit is over; counting at both would
  // measure the gap between units as well.
  bool counting = !isStart || Arr_OfTextMarkersFound[static_cast<size_t>(code + 1 - kFirstTextUnitMarker)] == 0;
  // Sentence markers inside a heading yield no sentence.
  if (unit == 0 && fInHeading) counting = false;
  if (counting) {
    CountTextUnitMarker(wd[0] - wd[static_cast<size_t>(unit + 1)], unit + 1);
    MyYieldProcess();
  }
  // Moved on even when nothing was counted, so words between one unit's end and the next one's
  // start are not charged to the next.
  wd[static_cast<size_t>(unit + 1)] = wd[0];
  if (unit == 2) {
    fInHeading = isStart;
    // The words of a heading belong to no sentence.
    wd[1] = wd[0];
  }
}

void TWordlistTree::CountTextUnitMarker(int32_t length, int32_t kind) {
  // An empty unit, such as two markers with no word between them, is left out of the mean.
  if (length <= 0) return;
  RunningStep(ftemp_stats, fTextRunning, kind, length);
  RunningStep(fOverall_Stats, fOverallRunning, kind, length);
}

void TWordlistTree::OverallStep(int32_t kind, double x) { RunningStep(fOverall_Stats, fOverallRunning, kind, x); }

// Closes a ratio window: its type count goes into the text's and the overall figures, then the
// counters restart. Words left in an unfinished window at the end of a text enter neither.
void TWordlistTree::ComputeSTTRStep() {
  const double x = Clearables.valid_type_token_ratio_types;
  RunningStep(ftemp_stats, fTextRunning, kSTTRSlot, x);
  RunningStep(fOverall_Stats, fOverallRunning, kSTTRSlot, x);
  Clearables.token_counter = 0;
  Clearables.valid_type_token_ratio_types = 0;
  // Later words get higher numbers than this, which is how CountAgain and Do_Found_Match tell
  // whether a word was already seen in the new window.
  Clearables.run_w_at_window_start = fRunningWords;
}

// Each entry is the first position beyond its division. With bounds 100 and 200, position 99 is in
// division 0, 100 in division 1, and 200 in none.
uint8_t TWordlistTree::CorrectDivision(int64_t position) const {
  // Stops short of kNoDivision so that a real division can never have the number that stands for
  // none.
  for (size_t i = 0; i < byte_divisions.size() && i < kNoDivision; ++i)
    if (position < byte_divisions[i]) return static_cast<uint8_t>(i);
  return kNoDivision;
}

// Tag numbers count from 1 and the tag handler from 0. A number that is 0 or out of range falls
// back to the tag text split off the word.
std::u16string TWordlistTree::TagText(uint16_t tag_number, std::u16string_view split_tag) const {
  if (tag_number != 0 && fSettings.tag_treatment != 0 && fTags != nullptr && tag_number <= fTags->Count())
    return fTags->TagToDisplay(tag_number - 1, fSettings.tags_as_descriptions).text;
  return std::u16string(split_tag);
}

// The literal tree's counterpart to the counts set up in CountedKey. The division and running word
// number must already be those of this token.
void TWordlistTree::NewNodeCounts(Wordlist_tree_rec& node) {
  node.f = 1;
  node.n_files = 1;
  node.file_number = Clearables.file_number;
  node.run_w = fRunningWords;
  node.division_freqs.assign(byte_divisions.size(), 0);
  if (Clearables.division_num != kNoDivision) node.division_freqs[Clearables.division_num] = 1;
}

// Turns a word and its tag into the form that is counted, according to the tag treatment, and
// passes it to the literal tree or the hash.
void TWordlistTree::AddWordToTree(std::u16string_view word, std::u16string_view tag, int64_t position,
                                  uint16_t tag_number) {
  Clearables.division_num = CorrectDivision(position);
  // Under treatment 0 every word carries the same number, so differently tagged occurrences share
  // one node.
  const uint16_t nodeTag = fSettings.tag_treatment != 0 ? tag_number : 0xFFFF;
  std::u16string tagText;
  if (fSettings.tag_treatment != 0 && (tag_number != 0 || !tag.empty())) tagText = TagText(tag_number, tag);
  std::u16string_view w = word;
  std::u16string_view prefix;
  switch (fSettings.tag_treatment) {
    case 1:
      prefix = tagText;
      break;
    case 2:
      // Tags replace words; a word without a tag stays itself.
      if (!tagText.empty()) w = tagText;
      break;
    case 3:
      if (!tagText.empty() && tag_number != 0) prefix = tagText;
      else if (ATextHasTags) return;
      break;
    default:
      break;
  }
  if (!prefix.empty()) has_affixes = true;
  ++Clearables.valid_type_token_ratio_types;

  if (fLiteral) {
    Wordlist_tree_rec node;
    node.w.assign(w);
    node.prefixo_or_tag.assign(prefix);
    node.tag_number_1Based = nodeTag;
    NewNodeCounts(node);
    // A new node is a new type of this text; for a form already held, Do_Found_Match decides that.
    if (Add_One(std::move(node))) ++Clearables.this_files_entries;
    return;
  }
  // The key: word, a 0, the tag number, the prefix (words never hold a 0).
  fScratchKey.assign(w);
  fScratchKey.push_back(u'\0');
  fScratchKey.push_back(static_cast<char16_t>(nodeTag));
  fScratchKey.append(prefix);
  CountedKey(fScratchKey, KeyHash(fScratchKey), w, prefix, nodeTag);
}

// Counts one occurrence of a key and returns its node number, which callers may keep. The caller
// has already set the division and counted a type for the window.
int32_t TWordlistTree::CountedKey(std::u16string_view key, uint32_t hash, std::u16string_view w,
                                  std::u16string_view prefix, uint16_t nodeTag) {
  bool added = false;
  const int32_t found = FindOrAddKey(key, hash, added);
  if (!added) {
    CountAgain(static_cast<size_t>(found));
    return found;
  }
  // The number just given out must equal this node's place in fNodes and fHot, so each grows by
  // exactly one entry per new key.
  Wordlist_tree_rec& node = fNodes.emplace_back();
  node.w.assign(w);
  node.prefixo_or_tag.assign(prefix);
  node.tag_number_1Based = nodeTag;
  // The counts of NewNodeCounts, kept apart until SyncNodes.
  fHot.push_back({1, 1, Clearables.file_number, fRunningWords});
  // Each node owns one row of division counts, found at its number times the number of divisions;
  // the new row is the last one.
  fDivFreqs.resize(fDivFreqs.size() + byte_divisions.size(), 0);
  if (Clearables.division_num != kNoDivision)
    fDivFreqs[fDivFreqs.size() - byte_divisions.size() + Clearables.division_num] = 1;
  ++Clearables.this_files_entries;
  return found;
}

// Do_Found_Match on the counts of a node of the hash.
void TWordlistTree::CountAgain(size_t node) {
  THot& h = fHot[node];
  ++h.f;
  const uint8_t d = Clearables.division_num;
  if (d != kNoDivision && d < byte_divisions.size()) ++fDivFreqs[node * byte_divisions.size() + d];
  // First occurrence in this text. A new text opens a new window, so the type counted by the
  // caller stands.
  if (h.file_number < Clearables.file_number) {
    ++Clearables.this_files_entries;
    ++h.n_files;
    h.file_number = Clearables.file_number;
  } else if (h.run_w > Clearables.run_w_at_window_start) {
    --Clearables.valid_type_token_ratio_types;
  }
  h.run_w = fRunningWords;
}

// Brings the node records up to date with the counts kept beside them; until then a hash node's
// own figures are stale. Each range writes only its own nodes and reads counts nobody changes
// meanwhile, so no lock is needed.
void TWordlistTree::SyncNodes(bool division_freqs) {
  const size_t divisions = byte_divisions.size();
  // Each node on its own: worked out here, side by side and in the nodes' order, rather than
  // in the walk's.
  ForRanges(std::min(fNodes.size(), fHot.size()), kNodesPerThread, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      Wordlist_tree_rec& n = fNodes[i];
      const THot& h = fHot[i];
      n.f = h.f;
      n.n_files = h.n_files;
      n.file_number = h.file_number;
      n.run_w = h.run_w;
      const std::span<const int32_t> counts(fDivFreqs.data() + i * divisions, divisions);
      // The dispersion below reads the row directly, so callers that want nothing else can skip
      // this copy for every node.
      if (division_freqs) n.division_freqs.assign(counts.begin(), counts.end());
      // A single division has nothing to be dispersed over, so the value stays 0 and is marked
      // unknown.
      n.dispersion_known = divisions > 1;
      n.dispersion = n.dispersion_known ? DispersionValue(counts) : 0.0f;
    }
  });
}

// The node of key, or the number of a new node about to be made (added set).
int32_t TWordlistTree::FindOrAddKey(std::u16string_view key, uint32_t hash, bool& added) {
  // fKeyStarts has one entry more than there are keys: key n lies between entries n and n + 1.
  const size_t nodes = fKeyStarts.empty() ? 0 : fKeyStarts.size() - 1;
  // At most half full, so the endless loop below always reaches a free or matching slot. This also
  // makes the first table.
  if ((nodes + 1) * 2 > fIndex.size()) GrowIndex();
  const size_t mask = fIndex.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    TSlot& slot = fIndex[i];
    if (slot.node < 0) {
      slot.hash = hash;
      slot.node = static_cast<int32_t>(nodes);
      if (fKeyStarts.empty()) fKeyStarts.push_back(0);
      fKeyUnits.append(key);
      fKeyStarts.push_back(static_cast<uint32_t>(fKeyUnits.size()));
      // From here the key counts as held, so the caller has to append the node's record and counts
      // before the next look-up.
      added = true;
      return slot.node;
    }
    if (slot.hash != hash) continue;
    const size_t n = static_cast<size_t>(slot.node);
    const std::u16string_view held(fKeyUnits.data() + fKeyStarts[n], fKeyStarts[n + 1] - fKeyStarts[n]);
    if (SameUnits(held, key)) {
      added = false;
      return slot.node;
    }
  }
}

// Searches as FindOrAddKey does but changes nothing. Keys are not removed singly, so a free slot
// proves that the key is not held.
int32_t TWordlistTree::FindKey(std::u16string_view key, uint32_t hash) const {
  if (fIndex.empty()) return -1;
  const size_t mask = fIndex.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = fIndex[i];
    if (slot.node < 0) return -1;
    if (slot.hash != hash) continue;
    const size_t n = static_cast<size_t>(slot.node);
    if (SameUnits(std::u16string_view(fKeyUnits.data() + fKeyStarts[n], fKeyStarts[n + 1] - fKeyStarts[n]), key))
      return slot.node;
  }
}

// Looks up every form of a text, leaving -1 for words the tree does not hold. Node numbers found
// here remain right while words are added, since growing the index moves slots but not numbers.
// The literal tree has no numbers and gives -1 throughout.
void TWordlistTree::FindForms(const TTextWordForms& forms, std::vector<int32_t>& nodes) const {
  const int32_t n = forms.Count();
  nodes.assign(static_cast<size_t>(n), -1);
  if (fLiteral || fIndex.empty()) return;
  const size_t mask = fIndex.size() - 1;
  // The look-ups are independent: what each one reads is fetched a few forms early, the slot
  // first, then the key it points at.
  constexpr int32_t kSlotsAhead = 16, kStartsAhead = 8, kUnitsAhead = 4;
  auto slotOf = [&](int32_t f) -> const TSlot& { return fIndex[forms.Hash(f) & mask]; };
  for (int32_t f = 0; f < n; ++f) {
    if (f + kSlotsAhead < n) __builtin_prefetch(&slotOf(f + kSlotsAhead));
    if (f + kStartsAhead < n) {
      const TSlot& s = slotOf(f + kStartsAhead);
      if (s.node >= 0) {
        __builtin_prefetch(&fKeyStarts[static_cast<size_t>(s.node)]);
        __builtin_prefetch(&fHot[static_cast<size_t>(s.node)]);
      }
    }
    if (f + kUnitsAhead < n) {
      const TSlot& s = slotOf(f + kUnitsAhead);
      // The key will be read only if the hashes agree, so otherwise its units are not worth
      // fetching.
      if (s.node >= 0 && s.hash == forms.Hash(f + kUnitsAhead))
        __builtin_prefetch(fKeyUnits.data() + fKeyStarts[static_cast<size_t>(s.node)]);
    }
    nodes[static_cast<size_t>(f)] = FindKey(forms.Key(f), forms.Hash(f));
  }
}

// Doubles the table, starting at 1024, and places each slot anew by its stored hash, because the
// wider mask changes where a search begins. Node numbers stay the same.
void TWordlistTree::GrowIndex() {
  std::vector<TSlot> old = std::move(fIndex);
  fIndex.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
  const size_t mask = fIndex.size() - 1;
  for (const TSlot& s : old) {
    if (s.node < 0) continue;
    size_t i = s.hash & mask;
    while (fIndex[i].node >= 0) i = (i + 1) & mask;
    fIndex[i] = s;
  }
}

// The literal tree's form of CountAgain, working on the node's own counts. Both must follow the
// same rules, or the two kinds of tree would give different figures.
void TWordlistTree::Do_Found_Match(Wordlist_tree_rec& node) {
  if (node.is_seed) return;  // no token equals a seed; kept safe all the same
  ++node.f;
  const uint8_t d = Clearables.division_num;
  if (d != kNoDivision && d < node.division_freqs.size()) ++node.division_freqs[d];
  if (node.file_number < Clearables.file_number) {
    ++Clearables.this_files_entries;
    ++node.n_files;
    node.file_number = Clearables.file_number;
  } else if (node.run_w > Clearables.run_w_at_window_start) {
    // Seen in this window already: the type counted for this token is taken back.
    --Clearables.valid_type_token_ratio_types;
  }
  node.run_w = fRunningWords;
}

// --- Texts ---

void TWordlistTree::StartText(int32_t file_number, int64_t file_size) {
  Clearables = TWLTree_rec{};
  Clearables.file_number = file_number;
  Clearables.run_w_at_text_start = fRunningWords;
  Clearables.run_w_at_window_start = fRunningWords;
  ftemp_stats = TOne_text_stats_rec{};
  ftemp_stats.sttr_basis = fSettings.sttr_tokens_per_window;
  fTextRunning = {};
  fInHeading = false;
  // The last byte of this text in the overall count: with 1000 bytes done and a size of 500 it is
  // 1499. Without a size it is 0, which switches the clamping off.
  fTextEnd = file_size > 0 ? file_bytes_done + file_size - 1 : 0;
}

// Closes the text and adds its totals to the overall record. Call it once per text, after the last
// word, since the totals are added and not replaced.
void TWordlistTree::FinishText(int64_t file_size) {
  auto& wd = Clearables.wd_contagems;
  // The unit still open at the end: sentences, paragraphs and sections, never headings.
  for (int32_t kind : {1, 2, 4}) CountTextUnitMarker(wd[0] - wd[static_cast<size_t>(kind)], kind);
  ftemp_stats.text_size = static_cast<uint32_t>(std::clamp<int64_t>(file_size, 0, 0xFFFFFFFF));
  ftemp_stats.tokens = wd[0];
  ftemp_stats.tokens_used.count = wd[0];
  ftemp_stats.sum_of_running_words_used = wd[0];
  ftemp_stats.types = Clearables.this_files_entries;
  ftemp_stats.numbers_removed = Clearables.numbers_removed_count;
  fOverall_Stats.tokens += wd[0];
  fOverall_Stats.tokens_used.count += wd[0];
  fOverall_Stats.sum_of_running_words_used += wd[0];
  fOverall_Stats.numbers_removed += Clearables.numbers_removed_count;
  fOverall_Stats.text_size = static_cast<uint32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(fOverall_Stats.text_size) + file_size, 0, 0xFFFFFFFF));
  for (size_t i = 0; i < ftemp_stats.word_lengths.size(); ++i)
    fOverall_Stats.word_lengths[i] += ftemp_stats.word_lengths[i];
  // Set, not added up: a word found in several texts is still one type.
  fOverall_Stats.types = TypeCount();
  // Comes after the last units were counted. The overall record is not finalised here because its
  // std_dev is still a running sum that later texts add to.
  FinaliseTextStatsSDs(ftemp_stats);
  // Moves the base for the next text's positions, so every position of this text must have been
  // worked out before.
  file_bytes_done += std::max<int64_t>(0, file_size);
  fTextEnd = 0;
}

TOne_text_stats_rec TWordlistTree::CompletedOverallStats() const {
  // Finalised on a copy, so this can be called between texts without disturbing the running sums.
  TOne_text_stats_rec r = fOverall_Stats;
  r.types = TypeCount();
  r.sttr_basis = fSettings.sttr_tokens_per_window;
  FinaliseTextStatsSDs(r);
  return r;
}

// --- The walk ---

std::vector<const Wordlist_tree_rec*> TWordlistTree::WordsInOrder() { return WordsInOrder(true); }

// The pointers lead into the tree's own nodes and are good only until words are added or the tree
// is cleared. With division_freqs false, a hash node's own division counts may be out of date.
std::vector<const Wordlist_tree_rec*> TWordlistTree::WordsInOrder(bool division_freqs) {
  std::vector<const Wordlist_tree_rec*> out;
  if (fLiteral) {
    out.reserve(static_cast<size_t>(Count()));
    Traverse([&out](Wordlist_tree_rec& n) {
      if (!n.is_seed) out.push_back(&n);
    });
    return out;
  }
  SyncNodes(division_freqs);
  // Sorted by the word's first eight units packed into two numbers, then by CompareWords: packed
  // with zeros beyond the word's end, the numbers are in the words' order.
  struct TKeyed {
    uint64_t head[2];
    const Wordlist_tree_rec* node;
  };
  std::vector<TKeyed> keyed(fNodes.size());
  ForRanges(fNodes.size(), kNodesPerThread, [&](size_t begin, size_t end) {
    for (size_t j = begin; j < end; ++j) {
      const Wordlist_tree_rec& n = fNodes[j];
      // "cat" packs to 0x0063006100740000 and 0. "dictionary" and "dictionaries" share their first
      // eight units, so CompareWords has to settle them.
      TKeyed k{{0, 0}, &n};
      for (size_t i = 0; i < 8; ++i)
        k.head[i / 4] = k.head[i / 4] << 16 | (i < n.w.size() ? static_cast<uint64_t>(n.w[i]) : 0);
      keyed[j] = k;
    }
  });
  // Only identical forms compare equal and every form is held once: the order is total, so
  // sorting in ranges and merging gives the one order there is.
  ParallelSort(
      keyed.begin(), keyed.end(),
      [](const TKeyed& a, const TKeyed& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        return CompareWords(*a.node, *b.node) < 0;
      },
      kNodesPerThread);
  out.reserve(keyed.size());
  for (const TKeyed& k : keyed) out.push_back(k.node);
  return out;
}

// The limits are inclusive and applied only when rows are made; TypeCount and the statistics still
// cover the words left out.
bool TWordlistTree::RowWanted(const Wordlist_tree_rec& node) const {
  return !node.is_seed && node.f >= fSettings.min_frequency && node.f <= fSettings.max_frequency &&
         node.n_files >= fSettings.min_texts && node.n_files <= fSettings.max_texts;
}

float TWordlistTree::RowDispersion(const Wordlist_tree_rec& node) const {
  if (byte_divisions.size() <= 1) return 0.0f;
  // Nodes of the hash have it from SyncNodes. Those of the literal tree do not, and it is worked
  // out from their own counts.
  return node.dispersion_known ? node.dispersion : DispersionValue(node.division_freqs);
}

// Writes the wanted words to the list in order and returns how many rows the list gained, not how
// many words were walked.
int32_t TWordlistTree::FillWordList() {
  if (fList == nullptr) return 0;
  const int32_t before = fList->Count();
  // The walk reads the dispersions worked out ahead: the nodes' own division counts are not needed.
  const std::vector<const Wordlist_tree_rec*> words = WordsInOrder(false);
  // Only without tags, since this branch sets no category text or colour as Do_In_Order does, and
  // only with enough words to occupy more than one range.
  if (fTags == nullptr && words.size() >= 2 * kNodesPerThread && RowsMadeSideBySide()) {
    // The rows' entries are made side by side, then added in order; the frequency range is
    // widened once by each range's least and greatest frequency.
    std::vector<std::unique_ptr<TCVBaseListObject>> made(words.size());
    std::mutex range;
    int32_t least = INT32_MAX, most = INT32_MIN;
    ForRanges(words.size(), kNodesPerThread, [&](size_t begin, size_t end) {
      int32_t lo = INT32_MAX, hi = INT32_MIN;
      for (size_t i = begin; i < end; ++i) {
        const Wordlist_tree_rec& node = *words[i];
        // Leaves an empty place in made. Every range writes just its own places, so only the
        // shared frequency limits need the lock.
        if (!RowWanted(node)) continue;
        made[i] = fList->NewWordEntry(node.w, node.f, node.n_files, RowDispersion(node), node.prefixo_or_tag,
                                      node.suffixo);
        if (dynamic_cast<TWordlistEntry*>(made[i].get()) == nullptr) {
          made[i].reset();  // the list takes word-list entries only
          continue;
        }
        lo = std::min(lo, node.f);
        hi = std::max(hi, node.f);
      }
      // Taken once per range with the range's own limits, rather than once per word.
      const std::lock_guard lock(range);
      least = std::min(least, lo);
      most = std::max(most, hi);
    });
    // False when no word was wanted: least and most then still hold their starting values, which
    // must not reach the list.
    if (least <= most) {
      fList->WidenFrequencyRange(least);
      fList->WidenFrequencyRange(most);
    }
    fList->AppendNewEntries(made);
    return fList->Count() - before;
  }
  // The words lie scattered in the order of their first occurrence: each is fetched a few ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < words.size(); ++i) {
    // The record is fetched eight words ahead and its text four ahead, because the text's address
    // must first be read from the record.
    if (i + kAhead < words.size()) __builtin_prefetch(words[i + kAhead]);
    if (i + kAhead / 2 < words.size()) __builtin_prefetch(words[i + kAhead / 2]->w.data());
    Do_In_Order(const_cast<Wordlist_tree_rec&>(*words[i]));
  }
  return fList->Count() - before;
}

void TWordlistTree::Do_In_Order(Wordlist_tree_rec& node) {
  // Words outside the limits are skipped; the tree keeps them until it is cleared.
  if (fList == nullptr || !RowWanted(node)) return;
  const int32_t row =
      fList->AddWord(node.w, node.f, node.n_files, RowDispersion(node), node.prefixo_or_tag, node.suffixo);
  // 0 means a word without a tag and 0xFFFF that tags are not in use; neither has a tag to show.
  if (fTags != nullptr && node.tag_number_1Based != 0 && node.tag_number_1Based != 0xFFFF &&
      node.tag_number_1Based <= fTags->Count()) {
    const TPointerAnd3Integersrec shown =
        fTags->TagToDisplay(node.tag_number_1Based - 1, fSettings.tags_as_descriptions);
    if (TWordlistEntry* e = fList->At(row)) {
      e->SetCategoryString(shown.text);
      e->SetCategoryColour(shown.foreground);
    }
  }
}

}  // namespace corvane
