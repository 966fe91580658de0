/*
 * Exercises an ordered tree of unique keys through small descendants that record each event, then
 * compares the records with results worked out by hand or kept in a std::map. The word tree counts
 * repeats in its found-match event and logs additions, walks and deletions; the integer tree
 * counts comparisons, which makes the cost of a search measurable. Much of the checking concerns
 * state that lasts between calls: the place where the last search ended, the installed event
 * functions and the built pointer array. Order of calls therefore matters within a test, and each
 * test starts with trees of its own.
 */
#include "foundation/general_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

struct TWordRec {
  std::u16string w;
  int freq = 1;
  int extra = 0;  // a value the caller sets for Do_Added_One to read
};

// A word-counting descendant: found words count up, seeds go in first.
class TWordTree : public TGeneral_Tree<TWordRec> {
public:
  // Identity and order rest on the word alone, by code unit; freq and extra can differ between
  // records that count as the same key.
  int Compare(const TWordRec& a, const TWordRec& b) const override { return a.w.compare(b.w); }
  bool IsASeed(const TWordRec& a) const override { return IsASeedKey(a.w); }
  void Seed_Tree() override {
    // Seeds start at frequency 0, so one that is later met in a text goes to 1 through
    // Do_Found_Match, as if counted from nothing.
    for (auto s : kSeedKeysUnicode) Add_One(TWordRec{std::u16string(s), 0, 0});
  }
  void Do_Found_Match(TWordRec& item) override {
    ++item.freq;
    foundNodes.push_back(&item);
    // Just the address is kept. It points to the caller's record, possibly a temporary, so tests
    // may compare it later but must not read through it.
    foundNewOnes.push_back(NewOne());
  }
  void Do_Added_One(TWordRec& item) override { added.emplace_back(&item, item.extra); }
  void Do_In_Order(TWordRec& item) override { visited.push_back(item.w); }
  void Do_Deleting(TWordRec& item) override { deleted.push_back(item.w); }
  void ConvertEntriesToUnicode() override { ++conversions; }

  std::vector<TWordRec*> foundNodes;
  std::vector<const TWordRec*> foundNewOnes;
  std::vector<std::pair<TWordRec*, int>> added;  // node and the extra it held when added
  std::vector<std::u16string> visited;
  std::vector<std::u16string> deleted;
  int conversions = 0;
};

TWordRec W(const char* s, int freq = 1) { return TWordRec{U16(s), freq, 0}; }

// Integer keys whose comparisons are counted.
struct TCountingIntTree : TGeneral_Tree<int> {
  // The lambda captures this before compares is initialised, so the base constructor must store
  // the comparison without calling it.
  TCountingIntTree() : TGeneral_Tree<int>([this](const int& a, const int& b) {
    ++compares;
    return a < b ? -1 : (a > b ? 1 : 0);
  }) {}
  long compares = 0;
};

std::vector<int> WalkInts(TGeneral_Tree<int>& t) {
  std::vector<int> out;
  t.Traverse([&](int& k) { out.push_back(k); });
  return out;
}

TEST(TGeneral_Tree, EmptyTreeWalksCallNothing) {
  TWordTree t;
  t.Traverse();
  EXPECT_EQ(t.BuildPtrArray(), 0);
  // FAIL() returns from the function it stands in, which is why it sits in a lambda returning
  // void; a single visit to a node would fail the test.
  t.TraverseReordering([](const TWordRec&, const TWordRec&) { return 0; }, [](TWordRec&) { FAIL(); });
  t.SortBuiltArray();
  t.Clear();
  EXPECT_TRUE(t.visited.empty());
  EXPECT_TRUE(t.deleted.empty());
  EXPECT_EQ(t.Going(), 0);
  EXPECT_EQ(t.WhereIs(W("a")), nullptr);
  EXPECT_EQ(t.NearestFind(), nullptr);
}

// Sorted input once made the walk stop with "lopsided data" after 2048 left-going nodes.
TEST(TGeneral_Tree, SortedInputNeverFailsWithLopsidedData) {
  constexpr int n = 100000;
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    TCountingIntTree t;
    // Ascending keys each go in at the far right, descending ones at the far left, the two worst
    // cases for an unbalanced tree. ASSERT stops at the first failure instead of reporting up to
    // 100000 of them.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(t.Add_One(ascending ? i : n - 1 - i));
    EXPECT_EQ(t.Count(), n);
    EXPECT_TRUE(t.StructureIsSound());
    std::vector<int> walked = WalkInts(t);
    ASSERT_EQ(walked.size(), size_t{n});
    for (int i = 0; i < n; ++i) ASSERT_EQ(walked[i], i);
    EXPECT_EQ(t.Going(), n);
    // Balanced: a search never takes more comparisons than an AVL tree's height (1.44 log2 n).
    for (int probe : {-1, 0, n / 3, n - 1, n}) {
      t.compares = 0;
      t.WhereIs(probe);
      EXPECT_LE(t.compares, 25) << probe;
    }
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Going(), 0);
    EXPECT_TRUE(WalkInts(t).empty());
  }
  EXPECT_EQ(kLopsidedTreeMessage, "lopsided data: stack overflow in Tree");
}

TEST(TGeneral_Tree, FoundKeyCallsDoFoundMatchOnStoredNodeAndAddsNothing) {
  TWordTree t;
  EXPECT_TRUE(t.Add_One(W("cat")));
  EXPECT_TRUE(t.Add_One(W("dog")));
  // A named record, so that its address can be compared with what NewOne() gave during the event.
  // The stored frequency goes 1, 2, 3 over the two repeats, while this record stays at 1.
  TWordRec again = W("cat");
  EXPECT_FALSE(t.Add_One(again));
  EXPECT_EQ(t.Count(), 2);
  TWordRec* stored = t.WhereIs(W("cat"));
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(t.foundNodes.size(), 1u);
  EXPECT_EQ(t.foundNodes[0], stored);
  EXPECT_EQ(t.foundNewOnes[0], &again);  // the caller's record is at hand during the event
  EXPECT_EQ(stored->freq, 2);
  EXPECT_EQ(again.freq, 1);
  EXPECT_EQ(t.Add_OnePtr(W("cat")), nullptr);
  EXPECT_EQ(stored->freq, 3);
  EXPECT_EQ(t.NewOne(), nullptr);
}

TEST(TGeneral_Tree, AddOneCopiesCallerRecordIntoNodeBeforeDoAddedOne) {
  TWordTree t;
  TWordRec rec = W("ant", 5);
  rec.extra = 42;
  TWordRec* p = t.Add_OnePtr(rec);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, &rec);
  // The event stored extra by value at the moment it ran, so 42 here shows that the node was
  // already filled by then; reading it from the node afterwards would not prove the order.
  ASSERT_EQ(t.added.size(), 1u);
  EXPECT_EQ(t.added[0].first, p);
  EXPECT_EQ(t.added[0].second, 42);
  EXPECT_EQ(p->freq, 5);
  EXPECT_EQ(p->w, u"ant");

  // The moving form leaves the caller's record as it was when the key is found.
  TWordRec dup = W("ant");
  dup.extra = 9;
  EXPECT_FALSE(t.Add_One(std::move(dup)));
  EXPECT_EQ(dup.w, u"ant");
  EXPECT_EQ(dup.extra, 9);
  TWordRec fresh = W("bee");
  fresh.extra = 3;
  EXPECT_TRUE(t.Add_One(std::move(fresh)));
  EXPECT_EQ(t.added.back().second, 3);
  EXPECT_EQ(t.WhereIs(W("bee"))->extra, 3);
}

TEST(TGeneral_Tree, WhereIsThenAddOneToNearestAgreesWithMap) {
  TCountingIntTree t;
  std::map<int, int> ref;    // key and times added
  std::map<int, int> found;  // key and Do_Found_Match calls
  t.SetDoFoundMatchFunction([&](int& k) { ++found[k]; });
  // Mirrors the return value of an insertion: true the first time a key is added, false
  // afterwards, with the count going up either way.
  auto addToRef = [&](int k) { return ref[k]++ == 0; };
  // The fixed seed gives the same sequence of keys on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> key(0, 4000);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int i = 0; i < 30000; ++i) {
    if (i % 5000 == 0) {
      ASSERT_TRUE(t.StructureIsSound()) << i;
    }
    const int k = key(rng);
    const int kind = pick(rng);
    // One round in ten leaves the search position at an unrelated key, one in ten changes the tree
    // after the search, and the rest use the search result directly. In the first two,
    // Add_One_To_Nearest must still put k in its right place, or find it there.
    if (kind == 0) {
      t.WhereIs(key(rng));  // the key added below is another than the one searched for
    } else if (kind == 1) {
      t.WhereIs(k);
      // It may equal k by chance; the insertion below must then report a found key, and addToRef
      // expects just that.
      const int other = key(rng);  // the tree changes between the search and the insertion
      EXPECT_EQ(t.Add_One(other), addToRef(other));
    } else {
      const bool present = t.WhereIs(k) != nullptr;
      ASSERT_EQ(present, ref.count(k) == 1) << k;
      if (!present) {
        // Reset after the search, so that the count covers the insertion alone.
        t.compares = 0;
        EXPECT_TRUE(t.Add_One_To_Nearest(k));
        EXPECT_LE(t.compares, 2);  // inserted where the search ended, no second descent
        addToRef(k);
        // The key has been added and counted in ref already; falling through would add it a second
        // time.
        continue;
      }
    }
    EXPECT_EQ(t.Add_One_To_Nearest(k), addToRef(k)) << k;
  }
  std::vector<int> keys;
  for (auto& [k, n] : ref) {
    keys.push_back(k);
    // The first addition makes the node and each later one is a match: a key added 3 times has 2
    // matches. For a key added once, found[k] creates the 0 that is expected.
    EXPECT_EQ(found[k], n - 1) << k;
  }
  EXPECT_EQ(WalkInts(t), keys);
  EXPECT_EQ(t.Count(), static_cast<int>(keys.size()));
  EXPECT_TRUE(t.StructureIsSound());
}

TEST(TGeneral_Tree, SeedKeysAreTheNineteenInOrder) {
  const char* firsts = "MFSCU\xC0}P\xE0JTmfscupjt";
  ASSERT_EQ(kSeedKeysUnicode.size(), 19u);
  for (int i = 0; i < kSeedKeyCount; ++i) {
    // Without the cast, a platform with signed char would widen 0xC0 to 0xFFC0 instead of 0x00C0.
    const char16_t first = static_cast<unsigned char>(firsts[i]);
    EXPECT_EQ(kSeedKeysUnicode[i], std::u16string({first, u'_', u'8', u'z'}));
    EXPECT_EQ(kSeedKeysAnsi[i], std::string({firsts[i], '_', '8', 'z'}));
    EXPECT_TRUE(IsASeedKey(kSeedKeysUnicode[i]));
    EXPECT_TRUE(IsASeedKeyAnsi(kSeedKeysAnsi[i]));
  }
  EXPECT_EQ(kSeedKeysUnicode[5], u"\u00C0_8z");
  EXPECT_EQ(kSeedKeysUnicode[6], u"}_8z");
  EXPECT_EQ(kSeedKeysUnicode[8], u"\u00E0_8z");
  // Near misses: a different first character, a different ending, a character too many or too few,
  // and another separator. A test on length or ending alone would let some of them through.
  for (std::u16string_view s : {u"X_8z", u"M_8y", u"M_8zz", u"_8z", u"", u"m-8z", u"\u00C1_8z"}) EXPECT_FALSE(IsASeedKey(s));
  EXPECT_FALSE(IsASeedKeyAnsi("\xC1_8z"));
  EXPECT_FALSE(IsASeedKeyAnsi("M_8"));
}

TEST(TGeneral_Tree, BuildPtrArrayLeavesOutSeedsAndFilteredKeys) {
  TWordTree t;
  t.Seed_Tree();
  EXPECT_EQ(t.Count(), 19);
  const std::map<std::u16string, int> words = {{u"zebra", 3}, {u"apple", 1}, {u"Mango", 2}, {u"M_8", 4}, {u"\u00E9t\u00E9", 2}};
  // Each word is added as often as its number says. "zebra" goes in with frequency 1 and two
  // matches bring it to 3, so the filter below sees real counts.
  for (auto& [w, f] : words)
    for (int i = 0; i < f; ++i) t.Add_One(TWordRec{w, 1, 0});
  t.Add_One(W("t_8z"));  // a seed seen in a text is found, not added
  EXPECT_EQ(t.Count(), 19 + 5);

  std::vector<std::u16string> expected;  // std::map orders by code unit, as the comparison does
  for (auto& [w, f] : words)
    if (f >= 2) expected.push_back(w);
  std::vector<std::u16string> after;
  // A true result from the filter leaves the key out, so "apple" with 1 is dropped and 4 of the 5
  // words remain. Seeds stand at 0 or 1 and would fail this filter anyway; the unfiltered build
  // further down is what proves that they are skipped as seeds.
  const int kept = t.BuildPtrArray([](TWordRec& r) { return r.freq < 2; }, [&](TWordRec& r) { after.push_back(r.w); });
  EXPECT_EQ(kept, static_cast<int>(expected.size()));
  std::vector<std::u16string> built;
  for (TWordRec* r : t.BuiltArray()) built.push_back(r->w);
  EXPECT_EQ(built, expected);
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(t.visited.empty());  // the given procedure replaced the virtual one

  // Without a filter only the seeds are left out.
  EXPECT_EQ(t.BuildPtrArray(), 5);
  for (TWordRec* r : t.BuiltArray()) EXPECT_FALSE(IsASeedKey(r->w));
}

TEST(TGeneral_Tree, SortBuiltArrayWithNewComparison) {
  TWordTree t;
  const std::vector<std::pair<const char*, int>> rows = {{"b", 3}, {"a", 1}, {"d", 3}, {"c", 7}, {"e", 1}};
  for (auto& [w, f] : rows) t.Add_One(W(w, f));
  t.BuildPtrArray();
  auto byFreqDown = [](const TWordRec& a, const TWordRec& b) { return b.freq - a.freq; };
  // The array was built in key order, so a stable sort leaves b before d at frequency 3 and a
  // before e at 1, after c with 7.
  t.SortBuiltArray(byFreqDown);
  std::vector<std::u16string> got;
  for (TWordRec* r : t.BuiltArray()) got.push_back(r->w);
  // Equal frequencies keep alphabetical order.
  EXPECT_EQ(got, (std::vector<std::u16string>{u"c", u"b", u"d", u"a", u"e"}));
  // No procedure is given here, so the virtual Do_In_Order runs and records the array's order in
  // visited.
  t.TraverseArray(t.BuiltArray());
  EXPECT_EQ(t.visited, got);
}

// Reordering once made the new comparison the tree's own, so later keys went to wrong places.
TEST(TGeneral_Tree, ReorderingComparisonDoesNotCorruptLaterInsertion) {
  TWordTree t;
  for (const char* w : {"m", "c", "x", "a", "p"}) t.Add_One(W(w));
  // Must outlive the later walks: the lambda that refers to it stays installed in the tree after
  // TraverseReordering returns.
  std::vector<std::u16string> down;
  t.TraverseReordering([](const TWordRec& a, const TWordRec& b) { return b.w.compare(a.w); },
                       [&](TWordRec& r) { down.push_back(r.w); });
  EXPECT_EQ(down, (std::vector<std::u16string>{u"x", u"p", u"m", u"c", u"a"}));

  // "b" and "z" are new and "m" and "a" are repeats, so 5 keys become 7 and two frequencies rise
  // to 2. Had the descending comparison stayed in force, these searches would turn the wrong way
  // at the nodes.
  for (const char* w : {"b", "z", "m", "a"}) t.Add_One(W(w));
  EXPECT_EQ(t.Count(), 7);
  EXPECT_EQ(t.WhereIs(W("m"))->freq, 2);
  EXPECT_EQ(t.WhereIs(W("a"))->freq, 2);
  std::vector<std::u16string> up;
  // A procedure passed to Traverse serves that walk alone. Had it been kept, the plain Traverse
  // below would append to up and leave down empty.
  t.Traverse([&](TWordRec& r) { up.push_back(r.w); });
  EXPECT_EQ(up, (std::vector<std::u16string>{u"a", u"b", u"c", u"m", u"p", u"x", u"z"}));
  // The reordering's in-order procedure stays the tree's event.
  down.clear();
  t.Traverse();
  EXPECT_EQ(down, up);
}

// Clear once left nearest_find pointing at a freed node for the next Add_One_To_Nearest.
TEST(TGeneral_Tree, ClearLeavesNoDanglingNearestFind) {
  TWordTree t;
  for (const char* w : {"k", "d", "r", "b"}) t.Add_One(W(w));
  // A failed search, made to leave a nearest node behind for Clear to forget.
  EXPECT_EQ(t.WhereIs(W("c")), nullptr);
  EXPECT_NE(t.NearestFind(), nullptr);
  // A walk resets the modified flag, so the true value after Clear can come from Clear alone.
  t.Traverse();
  EXPECT_FALSE(t.TreeModified());
  t.Clear();
  EXPECT_TRUE(t.TreeModified());
  EXPECT_EQ(t.deleted, (std::vector<std::u16string>{u"b", u"d", u"k", u"r"}));
  EXPECT_EQ(t.NearestFind(), nullptr);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(t.BuiltArray().empty());

  // With no nearest node and no root, the insertion has to start the tree afresh. The next lines
  // cover the other two cases: a place left by a failed search, and a key that is already there.
  EXPECT_TRUE(t.Add_One_To_Nearest(W("c")));
  EXPECT_EQ(t.WhereIs(W("q")), nullptr);
  EXPECT_TRUE(t.Add_One_To_Nearest(W("q")));
  EXPECT_FALSE(t.Add_One_To_Nearest(W("q")));
  t.visited.clear();
  t.Traverse();
  EXPECT_EQ(t.visited, (std::vector<std::u16string>{u"c", u"q"}));
  EXPECT_EQ(t.WhereIs(W("q"))->freq, 2);
}

TEST(TGeneral_Tree, CopyFromAddsAnothersKeys) {
  TWordTree a, b;
  for (const char* w : {"one", "two", "three"}) a.Add_One(W(w));
  for (const char* w : {"two", "four"}) b.Add_One(W(w));
  // Given an empty callback, the keys go in by the tree's own insertion: "two" is a match and
  // rises to 2, while "one" and "three" are new, which makes 4 keys.
  b.CopyFrom(a, {}, false, false);
  EXPECT_EQ(b.Count(), 4);
  EXPECT_EQ(b.WhereIs(W("two"))->freq, 2);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_TRUE(a.visited.empty());

  // Clearing both, with a callback of this tree's choosing.
  TWordTree c;
  c.Add_One(W("stale"));
  // The callback changes c while b is being walked, so the walked tree stays unaltered during the
  // visit. Each new record carries over r.freq, which is why "two!" arrives with 2, and "stale" is
  // gone because c was cleared first.
  c.CopyFrom(b, [&](TWordRec& r) { c.Add_One(TWordRec{r.w + u"!", r.freq, 0}); }, true, true);
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.deleted.size(), 4u);
  c.Traverse();
  EXPECT_EQ(c.visited, (std::vector<std::u16string>{u"four!", u"one!", u"three!", u"two!"}));
  EXPECT_EQ(c.WhereIs(W("two!"))->freq, 2);
  EXPECT_FALSE(b.DoInOrderFunction());  // another's event is left as it was

  // A tree of other keys is copied through the callback.
  TGeneral_Tree<int> lengths([](const int& x, const int& y) { return x - y; });
  c.Clear();
  for (const char* w : {"aa", "bbbb", "c"}) c.Add_One(W(w));
  lengths.CopyFrom<TWordRec>(c, [&](TWordRec& r) { lengths.Add_One(static_cast<int>(r.w.size())); }, false, false);
  EXPECT_EQ(WalkInts(lengths), (std::vector<int>{1, 2, 4}));
}

// With no comparison set, any two keys count as equal: the second and third become matches of the
// first, and a search for any text returns it.
TEST(TGeneral_Tree, WithoutComparisonKeepsOnlyTheFirstKey) {
  TGeneral_Tree<std::u16string> t;
  int found = 0;
  t.SetDoFoundMatchFunction([&](std::u16string&) { ++found; });
  EXPECT_TRUE(t.Add_One(u"first"));
  EXPECT_FALSE(t.Add_One(u"second"));
  EXPECT_FALSE(t.Add_One(u"third"));
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(*t.WhereIs(u"anything"), u"first");
}

TEST(TGeneral_Tree, SetEventsReplaceTheVirtualsUntilReset) {
  TWordTree t;
  int added = 0, inOrder = 0, foundSet = 0, deleting = 0;
  t.SetDoAddedOneFunction([&](TWordRec&) { ++added; });
  t.SetDoFoundMatchFunction([&](TWordRec&) { ++foundSet; });
  t.SetDoInOrderFunction([&](TWordRec&) { ++inOrder; });
  t.SetDoDeletingFunction([&](TWordRec&) { ++deleting; });
  // Two new keys and one repeat give 2 additions, 1 match and 2 visits. The installed functions
  // run in place of the virtuals, so the frequency of "x" stays at 1.
  t.Add_One(W("x"));
  t.Add_One(W("x"));
  t.Add_One(W("y"));
  t.Traverse();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(foundSet, 1);
  EXPECT_EQ(inOrder, 2);
  EXPECT_TRUE(t.added.empty());
  EXPECT_TRUE(t.foundNodes.empty());
  EXPECT_EQ(t.WhereIs(W("x"))->freq, 1);  // the virtual's counting did not run

  // An empty function brings the virtual back, so the next "x" is counted again. Do_Nowt is
  // different: it is a function that is set, so the virtual walk event stays silent.
  t.SetDoFoundMatchFunction({});
  t.SetDoInOrderFunction(TWordTree::Do_Nowt);
  t.Add_One(W("x"));
  t.Traverse();
  EXPECT_EQ(t.WhereIs(W("x"))->freq, 2);
  EXPECT_TRUE(t.visited.empty());
  t.Clear();
  EXPECT_EQ(deleting, 2);
  EXPECT_TRUE(t.deleted.empty());
}

TEST(TGeneral_Tree, KeysStayInPlaceWhileTheTreeGrows) {
  TGeneral_Tree<int> t([](const int& a, const int& b) { return (a > b) - (a < b); });
  // All later keys are smaller, so the tree has to rebalance around this node many times. The
  // pointer must survive that, since callers keep pointers to stored records.
  int* first = t.Add_OnePtr(500000);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 50000; ++i) t.Add_One(i);
  EXPECT_EQ(t.WhereIs(500000), first);
  EXPECT_EQ(*first, 500000);
}

TEST(TGeneral_Tree, UnicodeSwitchConvertsHeldKeysFirst) {
  TWordTree t;
  t.SetTreeInUnicode(true);  // empty: nothing to convert
  EXPECT_EQ(t.conversions, 0);
  t.SetTreeInUnicode(false);
  t.Add_One(W("a"));
  t.SetTreeInUnicode(true);
  EXPECT_TRUE(t.TreeInUnicode());
  // Setting the value already in force must not convert the keys a second time; conversions stays
  // at 1.
  t.SetTreeInUnicode(true);
  EXPECT_EQ(t.conversions, 1);
}

// Matches on the first letter only.
class TFirstLetterTree : public TWordTree {
public:
  // The first code unit also decides first in Compare, so this coarser order agrees with the way
  // the tree is sorted and a descent by it can find a match. Keys must not be empty, as at(0)
  // throws on them.
  int ApproxCompare(const TWordRec& a, const TWordRec& b) const override {
    return static_cast<int>(a.w.at(0)) - static_cast<int>(b.w.at(0));
  }
};

TEST(TGeneral_Tree, WhereIsApproxMatchLeavesNearestFind) {
  TFirstLetterTree t;
  for (const char* w : {"mouse", "cat", "yak"}) t.Add_One(W(w));
  // A failed search for "dog" sets the nearest node. The approximate searches in between, one hit
  // and one miss, must leave it alone so that "dog" can still be inserted there at the end.
  t.WhereIs(W("dog"));
  TWordRec* nearest = t.NearestFind();
  TWordRec* hit = t.WhereIsApproxMatch(W("celery"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->w, u"cat");
  EXPECT_EQ(t.WhereIsApproxMatch(W("zoo")), nullptr);
  EXPECT_EQ(t.NearestFind(), nearest);
  EXPECT_TRUE(t.Add_One_To_Nearest(W("dog")));
}

TEST(TGeneral_Tree, YieldsOncePerManyOperations) {
  int yields = 0;
  SetYieldInterval(0);
  SetYieldHook([&] { ++yields; });
  TGeneral_Tree<int> t([](const int& a, const int& b) { return (a > b) - (a < b); });
  for (int i = 0; i < 20480; ++i) t.Add_One(i);
  // The hook refers to the local counter, so it has to be removed before the test returns; the
  // interval is then set to 20 for whatever runs next.
  SetYieldHook({});
  SetYieldInterval(20);
  EXPECT_GE(yields, 1);
  // At one yield per 1024 operations, 20480 additions give 20, and the extra 1 allows for a count
  // already under way when the test began.
  EXPECT_LE(yields, 20480 / 1024 + 1);
}

}  // namespace
}  // namespace corvane
