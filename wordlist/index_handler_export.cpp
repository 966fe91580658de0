// The index handler: the text file of text and sentence lengths and of a word's byte positions.
#include <algorithm>

#include "platform/runtime/fileops.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_type_list.h"

namespace corvane {

namespace {

// Numbers go into lines separated by ","; a new line starts when there is none yet or the last
// one is longer than 200 characters.
void AddNumber(std::vector<std::u16string>& lines, int64_t n) {
  // The length is tested before the number goes on, so a line can end past 200 characters by one
  // comma and one number. A line of exactly 200 still takes another, one of 201 does not.
  const std::u16string text = U16(std::to_string(n));
  if (lines.empty() || lines.back().size() > 200) lines.push_back(text);
  else lines.back() += u"," + text;
}

void Append(std::vector<std::u16string>& to, const std::vector<std::u16string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

bool TIndexHandler::ExportData(const std::string& filename, bool with_sentences, std::u16string_view word) {
  fLastError.clear();
  const std::string failed = FormatResource(R::DlgFailedToSave, filename) + " ";
  // The word's type, ignoring case.
  const TIndexTypeRec* type = word.empty() ? nullptr : TypeOf(word);
  if (type == nullptr && !word.empty() && !TypeIndexTree.Empty()) {
    // Only when the word as typed has no type are the sorted types compared in capitals; the first
    // that matches wins, so "The" can find the type "the".
    const std::u16string upper = Capitalised(TypeIndexTree.fLCID, word);
    const TIndexTypeList& sorted = *TypeIndexTree.SortedWords;
    for (int32_t i = 0; i < sorted.Count() && type == nullptr; ++i)
      if (Capitalised(TypeIndexTree.fLCID, sorted.Items(i).w) == upper) type = &sorted.Items(i);
  }
  std::vector<std::u16string> positionLines;
  size_t found = 0;
  if (type != nullptr) {
    const TTokenRecAndPlaceList contexts = ListOfAllContextsToAWord(type->w);
    found = contexts.size();
    // The outer loop has no step of its own: the inner loop moves i past the run of contexts with
    // the same text number, which gives one heading per run.
    for (size_t i = 0; i < contexts.size();) {
      const int32_t text = contexts[i].token.file_number;
      // Text numbers count from 1, the statistics list from 0. Without statistics the record is
      // empty and the heading becomes, for example, "text 3".
      const TOne_text_stats_rec rec = fStats != nullptr ? fStats->GetFilenameRec(text - 1) : TOne_text_stats_rec{};
      positionLines.push_back(rec.filename.empty() ? U16("text " + std::to_string(text)) : rec.filename);
      positionLines.push_back(Res16(R::CVBytePositions));
      std::vector<std::u16string> numbers;
      for (; i < contexts.size() && contexts[i].token.file_number == text; ++i)
        AddNumber(numbers, contexts[i].token.file_byte_position);
      Append(positionLines, numbers);
    }
  }
  // The lengths of the texts and sentences, in tokens.
  std::vector<std::u16string> textLines, sentenceLines;
  // These counters live outside the block loop because a text or sentence may run over from one
  // block to the next, or from the file into the new tokens.
  int64_t texts = 0, sentences = 0, inText = 0, inSentence = 0;
  const auto count = [&](const TTokensFileRec& t) {
    ++inText;
    ++inSentence;
    if (t.word_type_number & kTokenEndsSentence) {
      if (with_sentences) AddNumber(sentenceLines, inSentence);
      ++sentences;
      inSentence = 0;
    }
    // A text end also restarts the sentence, so tokens after the last sentence end of a text are
    // not carried into the next text's first sentence.
    if (t.EndsText()) {
      AddNumber(textLines, inText);
      ++texts;
      inText = inSentence = 0;
    }
  };
  std::vector<TTokensFileRec> block;
  // For 10000 tokens the reads are 4096, 4096 and 1808.
  for (int32_t first = 0; first < fDiskTokens; first += 4096) {
    block.clear();
    if (!fTokenFileStream.ReadRange(first, std::min(4096, fDiskTokens - first), block))
      return Fail(failed + TokensFileName + " cannot be read.");
    for (const TTokensFileRec& t : block) count(t);
  }
  // The new tokens follow those of the file in place order, so they must be counted second.
  for (const TTokensFileRec& t : fNewTokens) count(t);

  std::vector<std::u16string> lines;
  lines.push_back(U16(FormatResource(R::CVNmanyTexts, texts)));
  lines.push_back(Res16(R::CVWordLengths) + u":");
  Append(lines, textLines);
  if (type != nullptr) {
    lines.push_back(Capitalised(TypeIndexTree.fLCID, type->w) + u": " + U16(FormatResource(R::CVNmanyEntriesFound, found)));
    Append(lines, positionLines);
  }
  if (with_sentences) {
    lines.push_back(U16(FormatResource(R::CVNManyX, sentences, Res(R::CVSentences))));
    lines.push_back(Res16(R::CVWordLengths) + u":");
    Append(lines, sentenceLines);
  }
  std::u16string text;
  for (const std::u16string& l : lines) text += l + u"\r\n";
  // The output file is first touched here, so a failed read above leaves an existing file as it
  // was.
  if (TStatus s = AtomicWriteUTF16Text(filename, text); !s) return Fail(failed + s.Message());
  return true;
}

}  // namespace corvane
