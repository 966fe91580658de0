// Tests of the concordance file: a document with lines, plots, clusters, patterns, collocates, a
// time line, source texts, texts without hits, saved tags and notes written and read back; each
// older layout read from bytes built here; truncated and foreign files refused with the document
// and the shared settings as they were.
#include "concordance/concordance_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "concordance/tests/concordance_document_test_support.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using C = TConcSettingsRec32;

// The settings record starts after the header and the extra record with its empty parent name.
constexpr size_t kSettingsAt = 57 + 464 + 4;

Bytes Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

template <class F>
Bytes StreamOf(F&& write) {
  TMemoryStream s;
  EXPECT_TRUE(write(s));
  return s.Data();
}

// ---- lists written in stored layouts that this code no longer writes

// An entry that writes the bytes it is given.
class TRawEntry : public TCVBaseListObject {
public:
  TRawEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TRawEntry(TCVBaseDataClass* list, Bytes b) : TCVBaseListObject(list, nullptr), bytes(std::move(b)) {}
  bool SaveToStream(TStream& s) override { return bytes.empty() || s.WriteExact(bytes.data(), bytes.size()); }
  Bytes bytes;
};

// A result list of the given type and version, with this tool's signature, whose entries are
// the given bytes.
Bytes StoredList(int32_t listType, int32_t version, const std::vector<Bytes>& entries) {
  TCVBaseLemmaMatchCapableList list(nullptr, EntryFactoryOf<TRawEntry>(), CurrentSignature(kToolKeyWords), listType, 0);
  for (const Bytes& e : entries) list.Add(std::make_unique<TRawEntry>(&list, e));
  list.SetVersionNumber(version);
  return StreamOf([&](TStream& s) { return list.SaveToStream(s); });
}

struct TWriter {
  TMemoryStream s;
  TWriter& I8(uint8_t v) { EXPECT_TRUE(s.WriteUInt8(v)); return *this; }
  TWriter& I16(int16_t v) { EXPECT_TRUE(s.WriteInt16(v)); return *this; }
  TWriter& I32(int32_t v) { EXPECT_TRUE(s.WriteInt32(v)); return *this; }
  TWriter& Zeros(size_t n) { for (size_t i = 0; i < n; ++i) I8(0); return *this; }
  TWriter& Str(std::u16string_view t) { EXPECT_TRUE(WriteAString(s, t)); return *this; }
  TWriter& Text(std::u16string_view t) { EXPECT_TRUE(WriteUnknownLengthPointer(s, t, 1)); return *this; }
  TWriter& Raw(const Bytes& b) { EXPECT_TRUE(s.WriteExact(b.data(), b.size())); return *this; }
  Bytes Done() const { return s.Data(); }
};

// A collocate entry of a list version: head (and for 13 on the lemma and 200-byte blocks), word,
// prefix, suffix, the "with" text from 12 on, the position frequencies, from 13 on the lemma's.
Bytes CollocateEntry(int32_t version, std::u16string_view word, int32_t total) {
  TWriter w;
  if (version <= 10) return w.I32(total).Zeros(16).Text(word).I32(2).I32(1).I32(total - 1).Done();
  w.I32(0).I32(total).I32(total).I32(1).I32(total - 1).I32(1).I32(0);  // 28-byte head
  if (version >= 13) w.Zeros(20 + 200);
  w.Text(word).Text(u"").Text(u"");
  if (version >= 12) w.Str(u"cat");
  w.I32(3).I32(1).I32(0).I32(total - 1);
  if (version >= 13) w.I32(0);
  return w.Done();
}

// A time-line entry: its periods, the 109 raw bytes, its label and per period hits and words.
Bytes TimeLineEntry(std::u16string_view label, int32_t periods) {
  TWriter w;
  w.I32(periods).I8(1).Zeros(108).Str(label);
  for (int32_t p = 0; p < periods; ++p) w.I32(p).I32(100 + p);
  return w.Done();
}

// A concordance line of list version 14 (no raw base is read, no extra record) or of the oldest
// layout (its 104-byte record, whose first Int32 is no sentinel).
Bytes OldLine(bool oldest, std::u16string_view text, int32_t wordNum) {
  TWriter w;
  if (oldest) {
    Bytes rec(104, 0);
    auto put = [&](size_t at, int32_t v) { std::memcpy(rec.data() + at, &v, 4); };  // little-endian host
    put(0, 3);        // hit characters
    put(4, 4);        // byte position
    put(8, wordNum);  // word number
    put(16, 1);       // text number
    rec[28] = 4;      // midpoint
    w.Raw(rec).Text(text).Text(u"").Zeros(60);
  } else {
    w.I32(TLinevueEntryRecBase::kSentinel).Zeros(TLinevueEntryRecBase::kSize - 4).Text(text).Text(u"").I32(0);
  }
  return w.I32(0).I32(0).I32(0).Done();
}

// ---- the fixture

const std::u16string kText1 = u"The cat sat on the mat. A dog and a cat ran; the big cat hid, then the dog barked at the cat.";
const std::u16string kText2 = u"Nothing about those animals is written here at all.";

class ConcordanceDocumentFile : public ConcordanceDocumentEnvironment {
protected:
  // Lines of two search words in one text, a text without hits, the plot, clusters, patterns,
  // saved tags, notes and a settings byte no field names.
  void Fill(T_WholeLinevueHolder& doc) {
    ASSERT_TRUE(doc.SetSearchWords({u"cat", u"dog"}));
    TOneFileConcordanceRequest request;
    request.text_count = 2;
    TOneFileConcordanceResult result;
    ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("one.txt", kText1, 2451000.5), request, result));
    request.text_number = 1;
    ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("two.txt", kText2, 2452000.5), request, result));
    ASSERT_EQ(doc.fConcordanceList->Count(), 6);
    ASSERT_TRUE(doc.ComputePlot(false));
    TClusterOptions clusters;
    clusters.minimum_length = 2;
    clusters.maximum_length = 3;
    clusters.left = clusters.right = 2;
    ASSERT_TRUE(ComputeClusters(*doc.fConcordanceList, clusters, *doc.fClusterList));
    doc.work_done.Clusters_computed = true;
    ASSERT_TRUE(ComputePatterns(*doc.fConcordanceList, TPatternOptions(), *doc.fPatternsList));
    doc.work_done.Patterns_computed = true;
    // The frequency ranges that reading the two lists gives them.
    for (int32_t i = 0; i < doc.fClusterList->Count(); ++i)
      doc.fClusterList->WidenFrequencyRange(doc.fClusterList->ClusterData(i).frequency);
    for (int32_t i = 0; i < doc.fPatternsList->Count(); ++i)
      for (const int32_t f : doc.fPatternsList->PatternData(i).freqs)
        if (f > 0) doc.fPatternsList->WidenFrequencyRange(f);
    doc.fConcordanceList->SetACategoryString(1, u"second");
    TVisibleTagRec on, off, media;
    on.stored.tag = u"<b>";
    on.stored.tag_type = on_tag;
    on.stored.isTagForTagStringOnlyDisplay = true;
    on.stored.foreground_colour = 0x00FF00;
    on.stored.description = u"bold";
    off.stored.tag = u"</b>";
    off.stored.tag_type = off_tag;
    off.stored.isTagForTagStringOnlyDisplay = true;
    off.stored.foreground_colour = kDefaultTagTextColour;
    off.stored.background_colour = kDefaultTagBackgroundColour;
    off.sem_colorir = true;
    media.stored.tag = u"<audio>";
    media.stored.isMediaTag = true;
    media.stored.extras[10] = 0x42;
    media.stored.foreground_colour = 1;
    media.stored.background_colour = 2;
    doc.fArrayOfSavedTags = {on, off, media};
    doc.DataHasColourTags = true;
    doc.ApplySavedTagSwitches();
    doc.fSettings.Set(C::CollocMinFrequency, 1);
    ASSERT_TRUE(doc.ComputeCollocates());
    ASSERT_TRUE(doc.ComputeTimeline(true));
    doc.fNotes.Add(u"Concordance");
    doc.fNotes.Add(u"\tmade for a test");
    doc.fSettings.View().SetByte(2000, 0x5A);  // carried as it is
  }

  std::string Path(const std::string& name) const { return fScratch / name; }

  // The file of a filled document.
  Bytes FilledFile(T_WholeLinevueHolder& doc, const std::string& name = "filled.cnc") {
    Fill(doc);
    EXPECT_TRUE(doc.SaveToFile(Path(name), 480, 640, 96)) << doc.LastError();
    return Slurp(Path(name));
  }

  // The sizes of the file's parts in order, from the saved document.
  static std::vector<std::pair<std::string, int64_t>> Sections(T_WholeLinevueHolder& doc) {
    std::vector<std::pair<std::string, int64_t>> s = {
        {"header", 57},
        {"extra record", 464 + 4},
        {"settings", 2580},
        {"source texts", Size([&](TStream& m) { return doc.fTextFilesWithSearchWord->SaveToStream(m); })},
        {"notes", Size([&](TStream& m) { return doc.fNotes.SaveToStream(m); })},
        {"text settings", 3028},
        {"saved tags", Size([&](TStream& m) { return doc.SaveSavedTags(m); })},
        {"search words", Size([&](TStream& m) { return doc.fSWs.SaveToStream(m); })},
        {"lines", Size([&](TStream& m) { return doc.fConcordanceList->SaveToStream(m); })},
        {"texts without hits", Size([&](TStream& m) { return doc.fTextFilesWithoutSearchWord->SaveToStream(m, true); })},
    };
    if (doc.work_done.Clusters_computed)
      s.push_back({"clusters", Size([&](TStream& m) { return doc.fClusterList->SaveToStream(m); })});
    if (doc.work_done.Collocates_computed)
      s.push_back({"collocates", Size([&](TStream& m) { return doc.fCollocateList->SaveToStream(m); })});
    if (doc.work_done.Plot_computed)
      s.push_back({"plot", Size([&](TStream& m) { return doc.fConcPlotList->SaveToStream(m); })});
    if (doc.work_done.Patterns_computed)
      s.push_back({"patterns", Size([&](TStream& m) { return doc.fPatternsList->SaveToStream(m); })});
    if (doc.work_done.Timeline_computed)
      s.push_back({"time line", Size([&](TStream& m) { return doc.fTimeLineList->SaveToStream(m); })});
    return s;
  }
  template <class F>
  static int64_t Size(F&& write) {
    return static_cast<int64_t>(StreamOf(write).size());
  }
  // Where a named section starts and how long it is.
  static std::pair<size_t, size_t> Section(const std::vector<std::pair<std::string, int64_t>>& sections,
                                           const std::string& name) {
    size_t at = 0;
    for (const auto& [n, size] : sections) {
      if (n == name) return {at, static_cast<size_t>(size)};
      at += static_cast<size_t>(size);
    }
    ADD_FAILURE() << "no section " << name;
    return {0, 0};
  }
  static Bytes Replaced(const Bytes& b, std::pair<size_t, size_t> section, const Bytes& with) {
    Bytes out(b.begin(), b.begin() + static_cast<long>(section.first));
    out.insert(out.end(), with.begin(), with.end());
    out.insert(out.end(), b.begin() + static_cast<long>(section.first + section.second), b.end());
    return out;
  }

  // Reads bytes as a file; answers whether the read succeeded.
  bool ReadBytes(T_WholeLinevueHolder& doc, const Bytes& b, const std::string& name = "fixture.cnc") {
    WriteFile(Path(name), b);
    return doc.ReadWholeFromFile(Path(name), kToolKeyWords).read_ok;
  }

  // Everything a read may change, part by part (size and a hash of each part's bytes).
  static std::string Fingerprint(T_WholeLinevueHolder& doc) {
    std::string out = "type " + std::to_string(doc.MainFile.ListType()) + (doc.Unicode() ? " utf16\n" : " 8bit\n");
    const auto part = [&](const char* name, const Bytes& b) {
      out += std::string(name) + " " + std::to_string(b.size()) + " " +
             std::to_string(std::hash<std::string>()(std::string(b.begin(), b.end()))) + "\n";
    };
    part("lines", StreamOf([&](TStream& m) {
      for (int32_t i = 0; i < doc.fConcordanceList->Count(); ++i)
        if (!doc.fConcordanceList->At(i)->SaveToStream(m) || !WriteAString(m, doc.fConcordanceList->At(i)->GetCategory()))
          return false;
      return true;
    }));
    part("sources", StreamOf([&](TStream& m) { return doc.fTextFilesWithSearchWord->SaveToStream(m); }));
    part("notes", StreamOf([&](TStream& m) { return doc.fNotes.SaveToStream(m); }));
    part("saved tags", StreamOf([&](TStream& m) { return doc.SaveSavedTags(m); }));
    part("search words", StreamOf([&](TStream& m) { return doc.fSWs.SaveToStream(m); }));
    part("unused", StreamOf([&](TStream& m) { return doc.fTextFilesWithoutSearchWord->SaveToStream(m, true); }));
    part("clusters", StreamOf([&](TStream& m) { return doc.fClusterList->SaveToStream(m); }));
    part("plot", StreamOf([&](TStream& m) { return doc.fConcPlotList->SaveToStream(m); }));
    part("patterns", StreamOf([&](TStream& m) { return doc.fPatternsList->SaveToStream(m); }));
    part("collocates", StreamOf([&](TStream& m) { return doc.fCollocateList->SaveToStream(m); }));
    part("time line", StreamOf([&](TStream& m) { return doc.fTimeLineList->SaveToStream(m); }));
    part("settings", Bytes(doc.fSettings.bytes.begin(), doc.fSettings.bytes.end()));
    part("text settings", Bytes(doc.TextSettings().bytes.begin(), doc.TextSettings().bytes.end()));
    const TConcordanceWorkDoneRec& w = doc.work_done;
    out += "flags ";
    for (const bool f : {w.Association_computed, w.Clusters_computed, w.Collocates_computed, w.Patterns_computed,
                         w.Plot_computed, w.Timeline_computed, doc.HasMediaTags, doc.DataHasColourTags,
                         doc.HasAllDataFields, doc.fCV4data})
      out += f ? '1' : '0';
    out += "\nstretch " + U8(doc.fConcordanceList->tag_string_only_on + u"|" + doc.fConcordanceList->tag_string_only_off);
    return out;
  }
};

// ---- writing and reading back

TEST_F(ConcordanceDocumentFile, DocumentRoundTripsEveryPart) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  // Reading replaces the shared concordance settings with the file's.
  TConcSettingsRec32 other = DefaultConcSettings();
  other.Set(C::CharactersPerLine, 333);
  SetConcSaveRec(other);

  T_WholeLinevueHolder back;
  const T2_BooleanRec r = back.ReadWholeFromFile(Path("filled.cnc"), kToolKeyWords);
  ASSERT_TRUE(r.read_ok) << back.LastError();
  EXPECT_TRUE(r.all_data_fields);
  EXPECT_EQ(GetConcSaveRec(), doc.fSettings);
  EXPECT_EQ(back.fSettings, doc.fSettings);
  EXPECT_EQ(back.fSettings.View().Byte(2000), 0x5A);
  EXPECT_EQ(back.fSettings.Get(C::SearchWordsStored), 3);
  EXPECT_EQ(back.fSettings.Get(C::SearchWordTagFlagsStored), 1);
  EXPECT_EQ(back.CorvaneHolderMainListCount(), 6);
  EXPECT_EQ(Fingerprint(back), Fingerprint(doc));

  // And field by field, against what the texts hold.
  EXPECT_EQ(back.TypedSearchWords(), (std::vector<std::u16string>{u"cat", u"dog"}));
  ASSERT_EQ(back.fConcordanceList->Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    const TLinevueEntryRec& a = doc.fConcordanceList->At(i)->fData;
    const TLinevueEntryRec& b = back.fConcordanceList->At(i)->fData;
    EXPECT_EQ(b.base, a.base) << i;
    EXPECT_EQ(b.conc_line, a.conc_line) << i;
    const std::u16string word = b.base.sw_number == 0 ? u"cat" : u"dog";
    std::vector<int32_t> numbers;
    for (const size_t at : WholeWordHits(kText1, word)) numbers.push_back(WordNumberAt(kText1, at));
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), b.base.word_num), numbers.end()) << i;
  }
  EXPECT_EQ(back.fConcordanceList->GetACategoryString(1), u"second");
  ASSERT_EQ(back.fTextFilesWithSearchWord->Count(), 1);
  EXPECT_EQ(back.fTextFilesWithSearchWord->GetFullFilename(0, false), U16(Path("one.txt")));
  EXPECT_EQ(back.fTextFilesWithSearchWord->GetEntryRecPlus(0, false).words_in_source_file, WordsIn(kText1));
  EXPECT_EQ(back.fAtLeastOneTextFileInPlace, tri_true);
  ASSERT_EQ(back.fTextFilesWithoutSearchWord->Count(), 1);
  EXPECT_EQ(back.fTextFilesWithoutSearchWord->GetFileRec(0).filename, U16(Path("two.txt")));
  EXPECT_EQ(back.fTextFilesWithoutSearchWord->GetFileRec(0).old.wordcount(), WordsIn(kText2));
  EXPECT_EQ(back.fTextFilesWithoutSearchWord->GetFileRec(0).old.Juliandate(), 2452000.5);
  EXPECT_EQ(back.fConcPlotList->Count(), 2);
  EXPECT_EQ(back.fClusterList->Count(), doc.fClusterList->Count());
  EXPECT_GT(back.fClusterList->Count(), 0);
  EXPECT_EQ(back.fPatternsList->Count(), doc.fPatternsList->Count());
  ASSERT_GT(doc.fCollocateList->Count(), 0);
  ASSERT_EQ(back.fCollocateList->Count(), doc.fCollocateList->Count());
  for (int32_t i = 0; i < doc.fCollocateList->Count(); ++i)
    EXPECT_EQ(back.fCollocateList->CollocateData(i), doc.fCollocateList->CollocateData(i)) << i;
  ASSERT_EQ(back.fTimeLineList->Count(), 2);
  for (int32_t row = 0; row < back.fTimeLineList->TotalRowCount(); ++row)
    EXPECT_EQ(back.fTimeLineList->TimeLineData(row), doc.fTimeLineList->TimeLineData(row)) << row;
  EXPECT_EQ(back.fNotes, doc.fNotes);
  EXPECT_EQ(back.fArrayOfSavedTags, doc.fArrayOfSavedTags);
  EXPECT_TRUE(back.HasMediaTags);
  EXPECT_TRUE(back.DataHasColourTags);
  EXPECT_EQ(back.fConcordanceList->tag_string_only_on, u"<b>");
  EXPECT_EQ(back.fConcordanceList->tag_string_only_off, u"</b>");
  EXPECT_EQ(back.work_done, doc.work_done);
  EXPECT_TRUE(back.work_done.Plot_computed);
  EXPECT_TRUE(back.SearchWordTagFlagsStored());

  // Written again, the file is the same, byte for byte.
  ASSERT_TRUE(back.SaveToFile(Path("again.cnc"), 480, 640, 96));
  EXPECT_EQ(Slurp(Path("again.cnc")), file);
  EXPECT_EQ(fSink.Count(), 0u);
}

TEST_F(ConcordanceDocumentFile, FileLaysItsPartsOneAfterAnother) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  int64_t total = 0;
  for (const auto& [name, size] : Sections(doc)) total += size;
  EXPECT_EQ(static_cast<int64_t>(file.size()), total);
  TMemoryStream s(file);
  TCheckSignature header;
  ASSERT_TRUE(ReadCheckSignature(s, header));
  EXPECT_EQ(DiskFileType(header), kListConcordance);
  EXPECT_TRUE(header.ExtraRecordFollows());
  const TConcSettingsRec32& c = doc.fSettings;
  EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), file.begin() + kSettingsAt));
}

TEST_F(ConcordanceDocumentFile, NothingComputedWritesNothingAfterTheTextsWithoutHits) {
  T_WholeLinevueHolder doc;
  Fill(doc);
  doc.work_done = TConcordanceWorkDoneRec();
  ASSERT_TRUE(doc.SaveToFile(Path("plain.cnc"), 0, 0, 0));
  const Bytes file = Slurp(Path("plain.cnc"));
  const auto sections = Sections(doc);
  ASSERT_EQ(sections.back().first, "texts without hits");
  int64_t total = 0;
  for (const auto& [name, size] : sections) total += size;
  EXPECT_EQ(static_cast<int64_t>(file.size()), total);
  for (const size_t at : {C::PlotComputed.at, C::ClustersComputed.at, C::PatternsComputed.at,
                          C::CollocatesComputed.at, C::TimelineComputed.at, C::AssociationComputed.at})
    EXPECT_EQ(file[kSettingsAt + at], 0) << at;

  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(Path("plain.cnc"), kToolKeyWords).read_ok);
  EXPECT_EQ(back.fConcordanceList->Count(), 6);
  EXPECT_EQ(back.fConcPlotList->Count(), 0);
  EXPECT_EQ(back.fClusterList->Count(), 0);
}

TEST_F(ConcordanceDocumentFile, FlaggedListsAreWrittenEvenWhenEmptyButAssociationsOnlyWithCollocates) {
  T_WholeLinevueHolder doc;
  Fill(doc);
  doc.fCollocateList->Clear();
  doc.fTimeLineList->Clear();
  doc.work_done.Collocates_computed = false;
  doc.work_done.Association_computed = true;
  ASSERT_TRUE(doc.SaveToFile(Path("claims.cnc"), 0, 0, 0));
  Bytes file = Slurp(Path("claims.cnc"));
  EXPECT_EQ(file[kSettingsAt + C::AssociationComputed.at], 0);
  EXPECT_EQ(file[kSettingsAt + C::CollocatesComputed.at], 0);
  EXPECT_EQ(file[kSettingsAt + C::TimelineComputed.at], 1);
  T_WholeLinevueHolder back;
  ASSERT_TRUE(back.ReadWholeFromFile(Path("claims.cnc"), kToolKeyWords).read_ok);
  EXPECT_FALSE(back.work_done.Association_computed);
  EXPECT_TRUE(back.work_done.Timeline_computed);
  EXPECT_EQ(back.fTimeLineList->Count(), 0);
  EXPECT_EQ(back.fConcPlotList->Count(), doc.fConcPlotList->Count());
  EXPECT_EQ(back.fPatternsList->Count(), doc.fPatternsList->Count());
}

// ---- older layouts

TEST_F(ConcordanceDocumentFile, FileWithoutAnExtraRecordReads) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  Bytes old = Replaced(file, {57, 464 + 4}, {});
  old[56] = 0;
  T_WholeLinevueHolder back;
  ASSERT_TRUE(ReadBytes(back, old));
  EXPECT_EQ(back.CorvaneHolderVersionNumber(), 0);
  EXPECT_EQ(Fingerprint(back), Fingerprint(doc));
}

TEST_F(ConcordanceDocumentFile, SearchWordsNotStoredAreMadeFromTheTypedText) {
  T_WholeLinevueHolder doc;
  doc.fSettings.Set(C::SearchWords, u"cat, <b>dog");
  Bytes file = FilledFile(doc);
  file[kSettingsAt + C::SearchWordsStored.at] = 0;
  file[kSettingsAt + C::SearchWordTagFlagsStored.at] = 1;  // not looked at without stored search words
  const Bytes old = Replaced(file, Section(Sections(doc), "search words"), {});

  T_WholeLinevueHolder back;
  ASSERT_TRUE(ReadBytes(back, old));
  EXPECT_EQ(back.TypedSearchWords(), (std::vector<std::u16string>{u"cat", u"<b>dog"}));
  EXPECT_FALSE(back.SearchWordTagFlagsStored());
  EXPECT_FALSE(back.SearchWordContainsTag(0));
  EXPECT_TRUE(back.SearchWordContainsTag(1));
  // The lines of the second search word take the flag from the search word.
  int32_t dogs = 0;
  for (int32_t i = 0; i < back.fConcordanceList->Count(); ++i) {
    const TLinevueEntryRecBase& b = back.fConcordanceList->At(i)->fData.base;
    EXPECT_EQ(b.sw_contains_a_tag, b.sw_number == 1) << i;
    dogs += b.sw_number == 1;
  }
  EXPECT_EQ(dogs, 2);
}

TEST_F(ConcordanceDocumentFile, SavedTagsOfVersionZeroHoldTwelveRawBytesPerTag) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto tagsAt = Section(Sections(doc), "saved tags");
  // Three tags: one with colours of its own, one whose equal colours mean the base colours, one
  // without text, which is left out.
  auto tags = [](TWriter w) {
    w.I8(on_tag).I16(1).I8(0).I32(0x112233).I32(0x445566).Str(u"<i>").Str(u"italic").I8(0);
    w.I8(off_tag).I16(0).I8(1).I32(5).I32(5).Str(u"</i>").Str(u"").I8(1);
    w.I8(unique_tag).I16(0).I8(0).I32(1).I32(2).Str(u"").Str(u"none").I8(0);
    return w.Done();
  };
  struct TCase {
    const char* name;
    Bytes block;
  };
  const std::vector<TCase> cases = {
      {"a plain count", tags(TWriter().I32(3))},
      {"the marker, 3 tags, version 0", tags(TWriter().I32(T_WholeLinevueHolder::kSavedTagsMarker).I32(3).I32(0))},
  };
  for (const TCase& c : cases) {
    T_WholeLinevueHolder back;
    ASSERT_TRUE(ReadBytes(back, Replaced(file, tagsAt, c.block))) << c.name;
    ASSERT_EQ(back.fArrayOfSavedTags.size(), 2u) << c.name;
    const TStoredTagRec& a = back.fArrayOfSavedTags[0].stored;
    EXPECT_EQ(a.tag, u"<i>");
    EXPECT_EQ(a.description, u"italic");
    EXPECT_EQ(a.tag_type, on_tag);
    EXPECT_EQ(a.partner, 1);
    EXPECT_EQ(a.foreground_colour, 0x112233);
    EXPECT_EQ(a.background_colour, 0x445566);
    EXPECT_FALSE(a.isTagForTagStringOnlyDisplay);  // not in the 12 bytes
    EXPECT_FALSE(back.fArrayOfSavedTags[0].sem_colorir);
    const TStoredTagRec& b = back.fArrayOfSavedTags[1].stored;
    EXPECT_EQ(b.tag, u"</i>");
    EXPECT_TRUE(b.isMediaTag);
    EXPECT_EQ(b.foreground_colour, kDefaultTagTextColour);
    EXPECT_EQ(b.background_colour, kDefaultTagBackgroundColour);
    EXPECT_TRUE(back.fArrayOfSavedTags[1].sem_colorir);
    EXPECT_TRUE(back.DataHasColourTags);
    EXPECT_TRUE(back.HasMediaTags);
    EXPECT_EQ(back.fConcordanceList->Count(), 6) << c.name;
  }
}

TEST_F(ConcordanceDocumentFile, LinesOfListVersion14AreFollowedByNoTextsWithoutHits) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto sections = Sections(doc);
  Bytes lines = StoredList(kListConcordance, 14,
                           {OldLine(false, u"one old cat line", 3), OldLine(false, u"another old line", 9)});
  lines.insert(lines.end(), TConcordanceList::kSpareColoursSize, 0xC5);
  // The old lines take the place of the lines and of the texts without hits.
  const auto at = Section(sections, "lines");
  const size_t both = at.second + static_cast<size_t>(Section(sections, "texts without hits").second);
  T_WholeLinevueHolder back;
  ASSERT_TRUE(ReadBytes(back, Replaced(file, {at.first, both}, lines)));
  ASSERT_EQ(back.fConcordanceList->Count(), 2);
  EXPECT_EQ(back.fConcordanceList->At(0)->fData.conc_line, u"one old cat line");
  EXPECT_EQ(back.fConcordanceList->At(1)->fData.conc_line, u"another old line");
  EXPECT_EQ(back.fConcordanceList->fSpare_colours[0], 0xC5);
  EXPECT_EQ(back.fTextFilesWithoutSearchWord->Count(), 0);
  // The lists after them are read as usual.
  EXPECT_EQ(back.fClusterList->Count(), doc.fClusterList->Count());
  EXPECT_EQ(back.fConcPlotList->Count(), doc.fConcPlotList->Count());
  EXPECT_EQ(back.fPatternsList->Count(), doc.fPatternsList->Count());
  EXPECT_FALSE(back.OldFormatV4());
}

TEST_F(ConcordanceDocumentFile, LinesOfTheOldestLayoutEndTheFile) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto at = Section(Sections(doc), "lines");
  // The oldest lists carry no colours, and nothing follows them that is read.
  const Bytes lines = StoredList(kListConcordance, 4, {OldLine(true, u"the cat and the dog", 2),
                                                      OldLine(true, u"a cat once", 7)});
  Bytes old(file.begin(), file.begin() + static_cast<long>(at.first));
  old.insert(old.end(), lines.begin(), lines.end());
  T_WholeLinevueHolder back;
  const T2_BooleanRec r = [&] {
    WriteFile(Path("oldest.cnc"), old);
    return back.ReadWholeFromFile(Path("oldest.cnc"), kToolKeyWords);
  }();
  ASSERT_TRUE(r.read_ok) << back.LastError();
  EXPECT_FALSE(r.all_data_fields);
  EXPECT_TRUE(back.OldFormatV4());
  EXPECT_TRUE(back.fCV4data);
  EXPECT_EQ(back.work_done, TConcordanceWorkDoneRec());
  ASSERT_EQ(back.fConcordanceList->Count(), 2);
  EXPECT_EQ(back.fConcordanceList->At(0)->fData.base.word_num, 2);
  EXPECT_EQ(back.fConcordanceList->At(1)->fData.base.word_num, 7);
  EXPECT_EQ(back.fConcordanceList->At(1)->fData.conc_line, u"a cat once");
  EXPECT_EQ(back.fConcPlotList->Count(), 0);
  EXPECT_EQ(back.fClusterList->Count(), 0);
  // Asked whether the texts are UTF-16, the default answer is no.
  EXPECT_FALSE(back.Unicode());
}

TEST_F(ConcordanceDocumentFile, ClusterListOfVersion10GetsItsLengthsFromItsTexts) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto at = Section(Sections(doc), "clusters");
  TConcordanceClusterList& clusters = *doc.fClusterList;
  clusters.SetVersionNumber(10);
  const Bytes old = StreamOf([&](TStream& s) { return clusters.TCVBaseLemmaMatchCapableList::SaveToStream(s); });
  T_WholeLinevueHolder back;
  ASSERT_TRUE(ReadBytes(back, Replaced(file, at, old)));
  ASSERT_EQ(back.fClusterList->Count(), clusters.Count());
  for (int32_t i = 0; i < back.fClusterList->Count(); ++i) {
    const TClusterEntryRec c = back.fClusterList->ClusterData(i);
    EXPECT_EQ(c.cluster_length, 1 + std::count(c.line.begin(), c.line.end(), u' ')) << U8(c.line);
    EXPECT_GE(c.cluster_length, 2);
  }
  EXPECT_EQ(back.fConcPlotList->Count(), doc.fConcPlotList->Count());
}

// ---- the collocates and the time line of older files

TEST_F(ConcordanceDocumentFile, CollocatesOfEveryStoredLayoutAreReadAndWrittenInTheNewest) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto at = Section(Sections(doc), "collocates");
  for (const int32_t version : {11, 12, 13, 23}) {
    const Bytes collocates =
        StoredList(kListCollocates, version, {CollocateEntry(version, u"sat", 4), CollocateEntry(version, u"the", 9)});
    const Bytes withThem = Replaced(file, at, collocates);
    T_WholeLinevueHolder back;
    ASSERT_TRUE(ReadBytes(back, withThem)) << version;
    EXPECT_TRUE(back.work_done.Collocates_computed);
    ASSERT_EQ(back.fCollocateList->Count(), 2) << version;
    EXPECT_EQ(back.fCollocateList->GetVersionNumber(), version);
    const TCollocateEntryRec32 sat = back.fCollocateList->CollocateData(0);
    EXPECT_EQ(sat.word, u"sat");
    EXPECT_EQ(sat.total, 4);
    EXPECT_EQ(sat.left_total, 1);
    EXPECT_EQ(sat.right_total, 3);
    EXPECT_EQ(sat.freqs, (std::vector<int32_t>{1, 0, 3}));
    // Version 11 takes the "with" text from the search word of the row's number.
    EXPECT_EQ(sat.search_w, u"cat") << version;
    EXPECT_EQ(back.fCollocateList->CollocateData(1).total, 9);
    // The plot and the patterns after them are read as usual.
    EXPECT_EQ(back.fConcPlotList->Count(), doc.fConcPlotList->Count()) << version;
    EXPECT_EQ(back.fPatternsList->Count(), doc.fPatternsList->Count()) << version;
    EXPECT_EQ(back.fTimeLineList->Count(), doc.fTimeLineList->Count()) << version;
    // Written again, they are in the newest layout and read back the same.
    ASSERT_TRUE(back.SaveToFile(Path("again.cnc"), 480, 640, 96));
    T_WholeLinevueHolder again;
    ASSERT_TRUE(again.ReadWholeFromFile(Path("again.cnc"), kToolKeyWords).read_ok) << version;
    EXPECT_EQ(again.fCollocateList->GetVersionNumber(), TCollocateList::kListVersion);
    ASSERT_EQ(again.fCollocateList->Count(), 2);
    EXPECT_EQ(again.fCollocateList->CollocateData(0), sat) << version;
  }
}

TEST_F(ConcordanceDocumentFile, CollocatesWhoseLayoutNeedsTheirDocumentEndTheReadingThere) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const Bytes withThem = Replaced(file, Section(Sections(doc), "collocates"),
                                  StoredList(kListCollocates, 10, {CollocateEntry(10, u"sat", 4)}));
  T_WholeLinevueHolder back;
  WriteFile(Path("v10.cnc"), withThem);
  const T2_BooleanRec r = back.ReadWholeFromFile(Path("v10.cnc"), kToolKeyWords);
  ASSERT_TRUE(r.read_ok);
  EXPECT_FALSE(r.all_data_fields);
  EXPECT_EQ(back.fConcordanceList->Count(), 6);
  EXPECT_EQ(back.fClusterList->Count(), doc.fClusterList->Count());
  EXPECT_EQ(back.fCollocateList->Count(), 0);
  EXPECT_EQ(back.fConcPlotList->Count(), 0);
  EXPECT_EQ(back.fPatternsList->Count(), 0);
  EXPECT_EQ(back.fTimeLineList->Count(), 0);
  EXPECT_FALSE(back.work_done.Collocates_computed);
  EXPECT_FALSE(back.work_done.Plot_computed);
  EXPECT_FALSE(back.work_done.Timeline_computed);
  EXPECT_TRUE(back.work_done.Clusters_computed);
  // Written again, the file holds what was read and reads whole.
  ASSERT_TRUE(back.SaveToFile(Path("v10-again.cnc"), 0, 0, 0));
  T_WholeLinevueHolder again;
  const T2_BooleanRec r2 = again.ReadWholeFromFile(Path("v10-again.cnc"), kToolKeyWords);
  EXPECT_TRUE(r2.read_ok);
  EXPECT_EQ(again.fClusterList->Count(), doc.fClusterList->Count());

  // A document that knows the old layout (no search-word numbers, no texts) reads it all.
  T_WholeLinevueHolder knowing;
  knowing.fOldCollocateLayoutLevel = 0;
  ASSERT_TRUE(ReadBytes(knowing, withThem));
  ASSERT_EQ(knowing.fCollocateList->Count(), 1);
  EXPECT_EQ(knowing.fCollocateList->CollocateData(0).word, u"sat");
  EXPECT_EQ(knowing.fCollocateList->CollocateData(0).freqs, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(knowing.fConcPlotList->Count(), doc.fConcPlotList->Count());
  EXPECT_EQ(knowing.fTimeLineList->Count(), doc.fTimeLineList->Count());
}

TEST_F(ConcordanceDocumentFile, TimeLineOfAnOlderListIsReadAndWrittenBackAndACutOneRefusesTheFile) {
  T_WholeLinevueHolder doc;
  Bytes file = FilledFile(doc);
  Bytes timeline = StoredList(kListTimeLine, 3, {TimeLineEntry(u"cat", 3), TimeLineEntry(u"dog", 3)});
  const Bytes overall = TimeLineEntry(u"overall", 3);
  timeline.insert(timeline.end(), overall.begin(), overall.end());
  file = Replaced(file, Section(Sections(doc), "time line"), timeline);
  T_WholeLinevueHolder back;
  ASSERT_TRUE(ReadBytes(back, file));
  EXPECT_TRUE(back.work_done.Timeline_computed);
  ASSERT_EQ(back.fTimeLineList->Count(), 2);
  EXPECT_EQ(back.fTimeLineList->TimeLineData(0).label, u"overall");
  EXPECT_TRUE(back.fTimeLineList->TimeLineData(0).overall);
  const TTimeLineDataRec dog = back.fTimeLineList->TimeLineData(2);
  EXPECT_EQ(dog.label, u"dog");
  EXPECT_EQ(dog.unit, 1);
  EXPECT_EQ(dog.counts, (TArrayOfHitsAndWordCounts{{0, 100}, {1, 101}, {2, 102}}));
  ASSERT_TRUE(back.SaveToFile(Path("timeline.cnc"), 480, 640, 96));
  EXPECT_EQ(Slurp(Path("timeline.cnc")), file);

  const std::string before = Fingerprint(back);
  const Bytes cut(file.begin(), file.end() - 3);
  EXPECT_FALSE(ReadBytes(back, cut));
  EXPECT_EQ(Fingerprint(back), before);
}

// ---- damaged and foreign files

TEST_F(ConcordanceDocumentFile, FileCutAtEachPartReadsFalseAndChangesNothing) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  // The reader holds another document, which must stay, and so must the shared settings.
  T_WholeLinevueHolder reader;
  ASSERT_TRUE(reader.SetSearchWords({u"kept"}));
  reader.fNotes.Add(u"the reader's own note");
  TOneFileConcordanceResult result;
  ASSERT_TRUE(reader.MadeOneFileConcordance(WriteText("own.txt", u"kept words are kept"), TOneFileConcordanceRequest(),
                                            result));
  TConcSettingsRec32 shared = DefaultConcSettings();
  shared.Set(C::CharactersPerLine, 77);
  SetConcSaveRec(shared);
  const std::string before = Fingerprint(reader);
  size_t at = 0;
  for (const auto& [section, size] : Sections(doc)) {
    for (const size_t cut : {at, at + 1}) {
      if (cut == 0) continue;
      EXPECT_FALSE(ReadBytes(reader, Bytes(file.begin(), file.begin() + static_cast<long>(cut)))) << section << " " << cut;
      EXPECT_EQ(Fingerprint(reader), before) << section << " " << cut;
      EXPECT_EQ(GetConcSaveRec(), shared) << section << " " << cut;
    }
    at += static_cast<size_t>(size);
  }
  EXPECT_EQ(at, file.size());
  EXPECT_TRUE(reader.OpenedFilename.empty());
}

TEST_F(ConcordanceDocumentFile, SmallFileCutAtEveryByteReadsFalseAndChangesNothing) {
  T_WholeLinevueHolder doc;
  ASSERT_TRUE(doc.SetSearchWords({u"cat"}));
  TOneFileConcordanceResult result;
  ASSERT_TRUE(doc.MadeOneFileConcordance(WriteText("small.txt", u"a cat"), TOneFileConcordanceRequest(), result));
  ASSERT_TRUE(doc.ComputePlot(false));
  ASSERT_TRUE(doc.SaveToFile(Path("small.cnc"), 0, 0, 0));
  const Bytes file = Slurp(Path("small.cnc"));

  // Every cut, except that the raw settings records are cut at a few places only.
  std::vector<size_t> cuts;
  size_t at = 0;
  for (const auto& [section, size] : Sections(doc)) {
    const bool raw = section == "settings" || section == "text settings";
    for (size_t k = 0; k < static_cast<size_t>(size); k += raw ? 101 : 1) cuts.push_back(at + k);
    at += static_cast<size_t>(size);
  }
  ASSERT_EQ(at, file.size());
  T_WholeLinevueHolder reader;
  Fill(reader);
  const std::string before = Fingerprint(reader);
  for (const size_t cut : cuts) {
    if (cut < 57) continue;
    TMemoryStream s(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
    ASSERT_TRUE(ReadCheckSignature(s, reader.fCheck));
    ASSERT_FALSE(reader.ReadWholeFromStream(s)) << cut;
    ASSERT_EQ(Fingerprint(reader), before) << cut;
  }
  TMemoryStream whole(file);
  ASSERT_TRUE(ReadCheckSignature(whole, reader.fCheck));
  EXPECT_TRUE(reader.ReadWholeFromStream(whole));
  EXPECT_EQ(whole.Position(), whole.Size());
  EXPECT_EQ(reader.fConcordanceList->Count(), 1);
}

TEST_F(ConcordanceDocumentFile, ForeignFilesAndImpossibleCountsAreRefused) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc);
  const auto sections = Sections(doc);
  Bytes otherType = file;
  {
    TMemoryStream s(file);
    TCheckSignature h;
    ASSERT_TRUE(ReadCheckSignature(s, h));
    h.SetListSignature(list_signature32(kListWordList));
    std::copy(h.bytes.begin(), h.bytes.end(), otherType.begin());
  }
  const auto tagsAt = Section(sections, "saved tags");
  const auto wordsAt = Section(sections, "search words");
  Bytes manyWords = file;
  manyWords[wordsAt.first + 4] = 0xFF;  // the search-word count's low byte
  manyWords[wordsAt.first + 6] = 0x7F;
  struct TCase {
    const char* name;
    Bytes bytes;
    int32_t asTool;
  };
  const std::vector<TCase> cases = {
      {"a word list's header", otherType, kToolKeyWords},
      {"another tool's file", file, kToolWordList},
      {"no file of the suite", Bytes(file.size(), 'x'), kToolKeyWords},
      {"more saved tags than bytes",
       Replaced(file, tagsAt, TWriter().I32(T_WholeLinevueHolder::kSavedTagsMarker).I32(0x7FFFFFF0).I32(1).Done()),
       kToolKeyWords},
      {"a negative number of saved tags", Replaced(file, tagsAt, TWriter().I32(-4).Done()), kToolKeyWords},
      {"more search words than bytes", manyWords, kToolKeyWords},
      {"a collocate list where the time line belongs",
       Replaced(file, Section(sections, "time line"),
                StoredList(kListCollocates, 23, {CollocateEntry(23, u"sat", 4)})),
       kToolKeyWords},
      {"a time line where the collocates belong",
       Replaced(file, Section(sections, "collocates"), Bytes(file.begin() + static_cast<long>(Section(sections, "time line").first), file.end())),
       kToolKeyWords},
  };
  T_WholeLinevueHolder reader;
  Fill(reader);
  const std::string before = Fingerprint(reader);
  for (const TCase& c : cases) {
    WriteFile(Path("foreign.cnc"), c.bytes);
    EXPECT_FALSE(reader.ReadWholeFromFile(Path("foreign.cnc"), c.asTool).read_ok) << c.name;
    EXPECT_EQ(Fingerprint(reader), before) << c.name;
  }
  EXPECT_NE(fSink.LastText().find("foreign.cnc"), std::string::npos);
}

// ---- saving

TEST_F(ConcordanceDocumentFile, ADocumentOfAnotherListTypeWritesNothingAndKeepsTheOldFile) {
  T_WholeLinevueHolder doc;
  const Bytes file = FilledFile(doc, "kept.cnc");
  T_WholeLinevueHolder other(kListCollocates);
  EXPECT_FALSE(other.SaveToFile(Path("kept.cnc"), 0, 0, 0));
  EXPECT_FALSE(other.LastError().empty());
  EXPECT_EQ(Slurp(Path("kept.cnc")), file);
}

}  // namespace
}  // namespace corvane
