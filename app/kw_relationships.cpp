// corvane-kw relationships INDEXNAME [options]: opens the index INDEXNAME (made by corvane-kw
// index), computes its word pairs within the span and prints the relationships list as
// tab-separated text: the two words, their frequencies, texts, gap, joint frequency and the
// eleven statistics.
#include "app/kw_relationships.h"
#include "app/kw_common.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/statslist.h"
#include "platform/runtime/identity.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/stats/relationships.h"
#include "wordlist/index_handler.h"
#include "wordlist/relationships_list.h"

namespace corvane {
namespace {

using RS = TRelation_settings32;

// The caller picks the stream: help that was asked for goes to standard output with exit code 0,
// while misuse sends the same text to standard error with code 2.
void RelationshipsUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw relationships INDEXNAME [options]\n"
               "  INDEXNAME            an index made by corvane-kw index (NAME.types, NAME.tokens, ...)\n"
               "  --span N             words of the window counting the first word (2 to %d; default 5)\n"
               "  --right-only         count collocates to the right only (default: both sides)\n"
               "  --stop-at N          0 text end, 1 punctuation, 2 sentence end, 3-5 paragraph, heading,\n"
               "                       section end (default 2)\n"
               "  --min-joint N        least joint frequency (default 5)\n"
               "  --min-texts N        least number of texts of a pair (default 1)\n"
               "  --min-freq N         least frequency of the second word (default 1)\n"
               "  --max-share P        leave out first words of more than P per cent of the running words\n"
               "  --min STAT=X         least value of a statistic: dice, mi, mi3, z, ll, t, logratio, cp1,\n"
               "                       cp2, dp1, dp2 (default: every statistic at least 0)\n"
               "  --any                a pair passes when any statistic reaches its least value\n"
               "  --both-ways          list each pair also with its words exchanged\n"
               "  --keep-node          count the first word as its own collocate\n"
               "  --no-numbers         never count \"#\" (numbers) as a word of a pair\n",
               kMaxRelationSpan);
}

// The statistic of a --min name; -1 when there is none of that name.
int StatisticOfName(const std::string& name) {
  // A name's position is the statistic's number handed to SetThreshold, so the order here has to
  // match the numbering there. The array is sized by kRelationshipStatsCount: raising that count
  // without adding a name leaves a null entry, which the comparison below must not meet.
  static const char* const kNames[kRelationshipStatsCount] = {"dice", "mi", "mi3", "z", "ll", "t",
                                                              "logratio", "cp1", "cp2", "dp1", "dp2"};
  // Names match exactly and in lower case: "mi3" answers 2, "MI3" answers -1.
  for (int i = 0; i < kRelationshipStatsCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

// The whole text has to be one finite number. Empty text fails because strtod moves nowhere,
// "3.5x" fails because end stops at the x, and "inf" and "nan", which strtod accepts, are turned
// away by isfinite. On failure value keeps what it had.
bool ParseReal(const char* text, float& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != 0 || !std::isfinite(v)) return false;
  value = static_cast<float>(v);
  return true;
}

}  // namespace
}  // namespace corvane

// Answers 2 for a wrong command line, 1 when the index cannot be opened or computed, and 0 after a
// printed list or help. The whole command line is checked before the index is touched.
int RunRelationshipsCommand(int argc, char** argv) {
  using namespace corvane;
  SetupShareboxSharing(kToolWordList);
  SetCurrentTool(kToolWordList);
  std::string name;
  // The options' changes, made to the index's own settings once it is read.
  std::vector<std::function<void(RS&)>> edits;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      RelationshipsUsage(stdout);
      return 0;
    }
    // Options that take a value share one branch, so a missing value is caught in one place. The
    // next argument is taken whatever it looks like, so a value may begin with a minus sign, as in
    // "--min mi=-2".
    if (a == "--span" || a == "--stop-at" || a == "--min-joint" || a == "--min-texts" || a == "--min-freq" ||
        a == "--max-share" || a == "--min") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw relationships: %s needs a value\n", a.c_str());
        return 2;
      }
      const char* v = argv[++i];
      // Answers the exit code itself, so a caller can report and leave in one statement.
      const auto bad = [&](const char* wants) {
        std::fprintf(stderr, "corvane-kw relationships: %s wants %s, not \"%s\"\n", a.c_str(), wants, v);
        return 2;
      };
      int32_t n = 0;
      float x = 0;
      if (a == "--span") {
        // The window counts the first word, so 2 is the least that leaves room for a second one,
        // and 5 reaches four words on. The lambda takes n by value because n is gone by the time
        // the edits run.
        if (!ParseCount(v, 2, kMaxRelationSpan, n)) return bad("a whole number from 2 to the largest span");
        edits.push_back([n](RS& r) { r.Set(RS::Span, static_cast<uint16_t>(n)); });
      } else if (a == "--stop-at") {
        if (!ParseCount(v, 0, 5, n)) return bad("a level from 0 to 5");
        edits.push_back([n](RS& r) { r.Set(RS::StopAtLevel, static_cast<uint8_t>(n)); });
      } else if (a == "--min-joint" || a == "--min-texts" || a == "--min-freq") {
        if (!ParseCount(v, 1, INT32_MAX, n)) return bad("a whole number of at least 1");
        // The three least values differ only in the field they set, so the field is chosen here
        // and carried into the edit as a value.
        const TRecField<int32_t> field =
            a == "--min-joint" ? RS::MinJointFreq : a == "--min-texts" ? RS::MinTexts : RS::MinCollocateFreq;
        edits.push_back([field, n](RS& r) { r.Set(field, n); });
      } else if (a == "--max-share") {
        // ParseReal comes first because x holds the typed number only once it has succeeded; both
        // ends of the range are allowed.
        if (!ParseReal(v, x) || x < 0 || x > 100) return bad("a per cent from 0 to 100");
        edits.push_back([x](RS& r) { r.Set(RS::MaxShare, x); });
      } else {
        const std::string sv = v;
        // With "mi=3", eq is 2, the name "mi" gives statistic 1 and ParseReal reads "3". Without
        // "=", stat is -1 and the test below stops before v + eq + 1 is worked out, which matters
        // because eq is then npos. "mi=" fails on the empty number.
        const size_t eq = sv.find('=');
        const int stat = eq == std::string::npos ? -1 : StatisticOfName(sv.substr(0, eq));
        if (stat < 0 || !ParseReal(v + eq + 1, x)) return bad("STAT=NUMBER with a statistic named in --help");
        edits.push_back([stat, x](RS& r) { r.SetThreshold(stat, x); });
      }
    } else if (a == "--right-only") {
      // The switches work one way: each sets its field to one fixed value, and leaving a switch
      // out keeps whatever the index's settings say. This one and --keep-node write 0 because
      // their fields state the opposite of the option.
      edits.push_back([](RS& r) { r.Set(RS::CountLeft, 0); });
    } else if (a == "--any") {
      edits.push_back([](RS& r) { r.Set(RS::AnyMode, 1); });
    } else if (a == "--both-ways") {
      edits.push_back([](RS& r) { r.Set(RS::BothWays, 1); });
    } else if (a == "--keep-node") {
      edits.push_back([](RS& r) { r.Set(RS::LeaveOutNode, 0); });
    } else if (a == "--no-numbers") {
      edits.push_back([](RS& r) { r.Set(RS::LeaveOutNumbers, 1); });
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw relationships: unknown option \"%s\"\n", a.c_str());
      RelationshipsUsage(stderr);
      return 2;
    } else if (name.empty()) {
      name = a;
    } else {
      std::fprintf(stderr, "corvane-kw relationships: one index only, not also \"%s\"\n", a.c_str());
      return 2;
    }
  }
  if (name.empty()) {
    std::fprintf(stderr, "corvane-kw relationships: no index given\n");
    RelationshipsUsage(stderr);
    return 2;
  }

  // Declared before the index, which is given its address, so that it is also destroyed after it.
  TCVStatsList stats(nullptr, CurrentSignature(kToolWordList));
  TIndexHandler index(&stats, kIndexReadOnly, name, GetTextSettings());
  if (!index.LoadedTheFiles()) {
    std::fprintf(stderr, "corvane-kw relationships: %s\n", index.LastError().c_str());
    return 1;
  }
  RS r = RelationSettingsOf(index.IndexSettings);
  // The --span option accepts nothing below 2, so a stored 0 serves as the mark of settings that
  // were never filled in.
  if (r.Get(RS::Span) == 0) {
    // Never set: the defaults, with the index's least joint frequency.
    const int32_t joint = r.Get(RS::MinJointFreq);
    // This overwrites the whole record, which is why joint is read first. A joint of 0 or less is
    // dropped and the default stays.
    r = DefaultRelationSettings();
    if (joint > 0) r.Set(RS::MinJointFreq, joint);
  }
  // Edits run in command-line order after any defaults are in place, so they win over both
  // sources. A repeated option ends with its last value: "--span 5 --span 8" leaves 8, while --min
  // for different statistics adds up.
  for (const auto& edit : edits) edit(r);
  // ComputeMIAssociation takes no arguments, so the edited copy has to be put back into the index
  // before the call.
  SetRelationSettings(index.IndexSettings, r);
  if (!index.ComputeMIAssociation()) {
    std::fprintf(stderr, "corvane-kw relationships: %s\n", index.LastError().c_str());
    return 1;
  }
  TRelationshipsList& list = index.RelationshipsList();
  PrintListGrid(list);
  // The summary goes to standard error, so a redirected standard output does not receive it.
  std::fprintf(stderr, "corvane-kw relationships: %d pairs within %d words in %s (%d running words)\n", list.Count(),
               static_cast<int>(r.Get(RS::Span)), index.fFilename.c_str(), index.TotalTokensInIndex);
  return 0;
}
