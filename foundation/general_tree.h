// The counting tree every engine derives its trees from: keys owned by the nodes, a descendant's
// comparison and four events (found again, added, visited in order, deleted), on a balanced
// (AVL) structure whose walks never recurse.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/yield.h"

namespace corvane {

// The 19 fixed keys that seeded trees hold before any other key, in insertion order.
inline constexpr int kSeedKeyCount = 19;
extern const std::array<std::u16string_view, kSeedKeyCount> kSeedKeysUnicode;
// The same keys as 8-bit text (Windows-1252: À is 0xC0, à is 0xE0).
extern const std::array<std::string_view, kSeedKeyCount> kSeedKeysAnsi;
// True when the word is one of the seed keys; descendants call these from IsASeed.
bool IsASeedKey(std::u16string_view word);
bool IsASeedKeyAnsi(std::string_view word);

// The message a walk would stop with, were the structure ever too deep to walk.
inline constexpr std::string_view kLopsidedTreeMessage = "lopsided data: stack overflow in Tree";

template <class TKey>
class TGeneral_Tree {
public:
  using TDo_Something = std::function<void(TKey&)>;
  using TFilterItOut = std::function<bool(TKey&)>;
  using TCompare2FunctOfObject = std::function<int(const TKey&, const TKey&)>;
  using TTreeArrayOfPointer = std::vector<TKey*>;

  // Without a comparison every key compares equal, so only the first key is ever stored.
  explicit TGeneral_Tree(TCompare2FunctOfObject compare = {}) : fCompareFunctOfObject(std::move(compare)) {}
  // Frees the nodes without events: a descendant whose Do_Deleting must run calls Clear in its
  // own destructor.
  virtual ~TGeneral_Tree() = default;
  TGeneral_Tree(const TGeneral_Tree&) = delete;
  TGeneral_Tree& operator=(const TGeneral_Tree&) = delete;

  // The tree's comparison: negative, 0 or positive for a before, equal to or after b. The base
  // uses CompareFunctionOfObject; a descendant may override it for speed (then that is unused).
  virtual int Compare(const TKey& a, const TKey& b) const {
    return fCompareFunctOfObject ? fCompareFunctOfObject(a, b) : 0;
  }

  // Virtual operations in slot order.
  virtual void ConvertEntriesToUnicode() {}
  // Switching to UTF-16 while keys are held converts them first.
  virtual void SetTreeInUnicode(bool value) {
    if (value && !fTreeInUnicode && fCounter > 0) ConvertEntriesToUnicode();
    fTreeInUnicode = value;
  }
  virtual int ApproxCompare(const TKey& /*a*/, const TKey& /*b*/) const { return 0; }
  virtual bool IsASeed(const TKey& /*a*/) const { return false; }
  virtual void Do_Found_Match(TKey& /*item*/) {}
  virtual void Do_Added_One(TKey& /*item*/) {}
  virtual void Do_In_Order(TKey& /*item*/) {}
  virtual void Do_Deleting(TKey& /*item*/) {}
  virtual void Seed_Tree() {}

  static void Do_Nowt(TKey& /*item*/) {}

  // Inserts a copy of new_one (moved in by the rvalue form, which leaves new_one untouched when
  // the key is found). True when a node was added; false when an equal key was found, after
  // Do_Found_Match ran on the stored key. NewOne() is new_one while the events run.
  bool Add_One(const TKey& new_one) { return AddFromRoot(new_one) != nullptr; }
  bool Add_One(TKey&& new_one) { return AddFromRoot(std::move(new_one)) != nullptr; }
  // The same, starting where the last WhereIs ended when the tree has not changed since and the
  // key belongs there; otherwise from the root.
  bool Add_One_To_Nearest(const TKey& new_one) { return AddFromNearest(new_one) != nullptr; }
  bool Add_One_To_Nearest(TKey&& new_one) { return AddFromNearest(std::move(new_one)) != nullptr; }
  // The stored copy of the new key, or nullptr when the key was found.
  TKey* Add_OnePtr(const TKey& new_one) { return AddedKey(AddFromRoot(new_one)); }
  TKey* Add_OnePtr(TKey&& new_one) { return AddedKey(AddFromRoot(std::move(new_one))); }

  // The stored key equal to new_one, or nullptr; remembers where the search ended (nearest_find).
  TKey* WhereIs(const TKey& new_one) {
    Tick();
    // low and high: the nearest keys below and above the subtree of the node being compared.
    TNode* low = nullptr;
    TNode* high = nullptr;
    TNode* last = nullptr;
    TNode* lastLow = nullptr;
    TNode* lastHigh = nullptr;
    for (TNode* n = fRoot; n != nullptr;) {
      const int c = Compare(new_one, n->key);
      if (c == 0) {
        SetNearest(n, low, high);
        return &n->key;
      }
      last = n;
      lastLow = low;
      lastHigh = high;
      if (c < 0) {
        high = n;
        n = n->left;
      } else {
        low = n;
        n = n->right;
      }
    }
    SetNearest(last, lastLow, lastHigh);
    return nullptr;
  }
  // The same descent with ApproxCompare; nearest_find is not touched.
  TKey* WhereIsApproxMatch(const TKey& new_one) {
    Tick();
    for (TNode* n = fRoot; n != nullptr;) {
      const int c = ApproxCompare(new_one, n->key);
      if (c == 0) return &n->key;
      n = c < 0 ? n->left : n->right;
    }
    return nullptr;
  }
  // The key where the last WhereIs ended, or nullptr.
  TKey* NearestFind() const { return fNearestFind != nullptr ? &fNearestFind->key : nullptr; }

  // In-order walk with the given procedure, or with DoInOrderFunction; clears TreeModified.
  void Traverse(const TDo_Something& doInOrder) {
    fTreeModified = false;
    if (fRoot == nullptr) return;
    fGoing = 0;
    TWalkGuard guard(fWalking);
    // The successor is taken after the call, so a key the call adds beyond n is visited too.
    for (TNode* n = First(); n != nullptr; n = Next(n)) {
      ++fGoing;
      Tick();
      doInOrder(n->key);
    }
  }
  void Traverse() {
    Traverse([this](TKey& k) { InOrder(k); });
  }

  // Collects the keys in order, leaving out seeds and those the filter answers true for, into
  // BuiltArray; when doInOrderAfterwards is given it becomes DoInOrderFunction and runs over the
  // array. Answers the number kept.
  int BuildPtrArray(TFilterItOut filterOutCriterion = {}, TDo_Something doInOrderAfterwards = {}) {
    fBuiltPtrArray.clear();
    fBuiltPtrArray.reserve(static_cast<size_t>(fCounter));
    fFilterItOut = std::move(filterOutCriterion);
    Traverse([this](TKey& k) {
      if (fFilterItOut && fFilterItOut(k)) return;
      if (IsASeed(k)) return;
      fBuiltPtrArray.push_back(&k);
    });
    if (doInOrderAfterwards) {
      fDoInOrderFunct = std::move(doInOrderAfterwards);
      TraverseArray(fBuiltPtrArray);
    }
    return static_cast<int>(fBuiltPtrArray.size());
  }
  const TTreeArrayOfPointer& BuiltArray() const { return fBuiltPtrArray; }

  // Sorts BuiltArray (stable) by the last comparison given here or to TraverseReordering, else by
  // the tree's comparison. The tree itself keeps its own order either way.
  void SortBuiltArray() { SortKeys(fBuiltPtrArray); }
  void SortBuiltArray(TCompare2FunctOfObject newCompare) {
    fSortCompare = std::move(newCompare);
    SortKeys(fBuiltPtrArray);
  }
  // Calls DoInOrderFunction for each non-null key in array order.
  void TraverseArray(const TTreeArrayOfPointer& arr) {
    for (TKey* k : arr) {
      if (k == nullptr) continue;
      Tick();
      InOrder(*k);
    }
  }
  // Visits every key in the order of newCompare; newDoInOrder becomes DoInOrderFunction.
  void TraverseReordering(TCompare2FunctOfObject newCompare, TDo_Something newDoInOrder) {
    fReorderPtrArray.clear();
    fReorderPtrArray.reserve(static_cast<size_t>(fCounter));
    fSortCompare = std::move(newCompare);
    Traverse([this](TKey& k) { fReorderPtrArray.push_back(&k); });
    SortKeys(fReorderPtrArray);
    fDoInOrderFunct = std::move(newDoInOrder);
    TraverseArray(fReorderPtrArray);
  }

  // When clearSelf, this tree is cleared; another is walked in order with anothersDoInOrder (by
  // default, for trees of the same keys, each key is added here; other keys need the procedure);
  // when clearAnother, another is cleared. Another's own in-order event is left as it was.
  template <class TOther>
  void CopyFrom(TGeneral_Tree<TOther>& another, typename TGeneral_Tree<TOther>::TDo_Something anothersDoInOrder,
                bool clearSelf, bool clearAnother) {
    if (static_cast<const void*>(&another) == static_cast<const void*>(this)) return;
    if (clearSelf) Clear();
    if (anothersDoInOrder) {
      another.Traverse(anothersDoInOrder);
    } else if constexpr (std::is_same_v<TOther, TKey>) {
      another.Traverse([this](TKey& k) { Add_One(k); });
    }
    if (clearAnother) another.Clear();
  }

  // Deletes every key (Do_Deleting for each, in order), empties both arrays and forgets where
  // the last search ended. Not to be called from inside a walk of the same tree.
  void Clear() {
    assert(fWalking == 0 && "Clear inside a walk of the same tree");
    fTreeModified = true;
    fGoing = fCounter;
    for (TNode* n = First(); n != nullptr; n = Next(n)) {
      --fGoing;
      Tick();
      Deleting(n->key);
    }
    fNodes.clear();
    fBuiltPtrArray.clear();
    fReorderPtrArray.clear();
    fRoot = nullptr;
    fCounter = 0;
    ++fStamp;
    SetNearest(nullptr, nullptr, nullptr);
  }
  // What freeing the tree does to its keys, for descendants' destructors.
  void Free() { Clear(); }

  // For tests: links, order and balance factors agree and every node is counted.
  bool StructureIsSound() const {
    if (fRoot != nullptr && fRoot->parent != nullptr) return false;
    int nodes = 0;
    for (const TNode *n = First(), *prev = nullptr; n != nullptr; prev = n, n = Next(n)) {
      if (prev != nullptr && Compare(prev->key, n->key) >= 0) return false;
      ++nodes;
    }
    if (nodes != fCounter || nodes != static_cast<int>(fNodes.size())) return false;
    // Heights bottom-up, in post-order.
    std::unordered_map<const TNode*, int> height;
    std::vector<const TNode*> stack;
    const TNode* last = nullptr;
    for (const TNode* n = fRoot; n != nullptr || !stack.empty();) {
      if (n != nullptr) {
        if ((n->left != nullptr && n->left->parent != n) || (n->right != nullptr && n->right->parent != n)) return false;
        stack.push_back(n);
        n = n->left;
        continue;
      }
      const TNode* top = stack.back();
      if (top->right != nullptr && last != top->right) {
        n = top->right;
        continue;
      }
      const int lh = top->left != nullptr ? height[top->left] : 0;
      const int rh = top->right != nullptr ? height[top->right] : 0;
      if (rh - lh != top->balance) return false;
      height[top] = 1 + std::max(lh, rh);
      last = top;
      stack.pop_back();
    }
    return true;
  }

  int Count() const { return fCounter; }
  bool Empty() const { return fCounter == 0; }
  // Position of the walk in progress: counts up in walks, down while clearing.
  int Going() const { return fGoing; }
  // The key being added while the events of Add_One run, else nullptr.
  const TKey* NewOne() const { return fNewOne; }

  bool TreeInUnicode() const { return fTreeInUnicode; }
  bool TreeModified() const { return fTreeModified; }
  void SetTreeModified(bool value) { fTreeModified = value; }

  // Set the comparison only while the tree is empty: the stored order follows it.
  const TCompare2FunctOfObject& CompareFunctionOfObject() const { return fCompareFunctOfObject; }
  void SetCompareFunctionOfObject(TCompare2FunctOfObject f) { fCompareFunctOfObject = std::move(f); }
  const TFilterItOut& FilteredOut() const { return fFilterItOut; }
  void SetFilteredOut(TFilterItOut f) { fFilterItOut = std::move(f); }
  // Unset events call the virtual operation of the same name.
  const TDo_Something& DoFoundMatchFunction() const { return fDoFoundMatchFunct; }
  void SetDoFoundMatchFunction(TDo_Something f) { fDoFoundMatchFunct = std::move(f); }
  const TDo_Something& DoInOrderFunction() const { return fDoInOrderFunct; }
  void SetDoInOrderFunction(TDo_Something f) { fDoInOrderFunct = std::move(f); }
  const TDo_Something& DoAddedOneFunction() const { return fDoAddedOneFunct; }
  void SetDoAddedOneFunction(TDo_Something f) { fDoAddedOneFunct = std::move(f); }
  const TDo_Something& DoDeletingFunction() const { return fDoDeletingFunct; }
  void SetDoDeletingFunction(TDo_Something f) { fDoDeletingFunct = std::move(f); }

protected:
  bool fTreeInUnicode = false;
  bool fAlreadyConvertedToUnicode = false;  // for descendants' conversion

private:
  struct TNode {
    template <class K>
    explicit TNode(K&& k) : key(std::forward<K>(k)) {}
    TKey key;
    TNode* left = nullptr;
    TNode* right = nullptr;
    TNode* parent = nullptr;
    int8_t balance = 0;  // height of right minus height of left: -1, 0 or +1
  };

  struct TWalkGuard {
    explicit TWalkGuard(int& depth) : fDepth(depth) { ++fDepth; }
    ~TWalkGuard() { --fDepth; }
    int& fDepth;
  };

  struct TNewOneGuard {
    TNewOneGuard(const TKey*& slot, const TKey* value) : fSlot(slot), fSaved(slot) { fSlot = value; }
    ~TNewOneGuard() { fSlot = fSaved; }
    const TKey*& fSlot;
    const TKey* fSaved;
  };

  static constexpr uint32_t kYieldEvery = 1024;

  void Tick() {
    if ((++fTicks & (kYieldEvery - 1)) == 0) MyYieldProcess();
  }

  void FoundMatch(TKey& k) { fDoFoundMatchFunct ? fDoFoundMatchFunct(k) : Do_Found_Match(k); }
  void AddedOne(TKey& k) { fDoAddedOneFunct ? fDoAddedOneFunct(k) : Do_Added_One(k); }
  void InOrder(TKey& k) { fDoInOrderFunct ? fDoInOrderFunct(k) : Do_In_Order(k); }
  void Deleting(TKey& k) { fDoDeletingFunct ? fDoDeletingFunct(k) : Do_Deleting(k); }

  static TKey* AddedKey(TNode* n) { return n != nullptr ? &n->key : nullptr; }

  void SetNearest(TNode* n, TNode* low, TNode* high) {
    fNearestFind = n;
    fNearestLow = low;
    fNearestHigh = high;
    fNearestStamp = fStamp;
  }

  // Answers the new node, or nullptr when an equal key was found.
  template <class K>
  TNode* AddFromRoot(K&& new_one) {
    Tick();
    return Descend(std::forward<K>(new_one));
  }

  template <class K>
  TNode* Descend(K&& new_one) {
    TNewOneGuard guard(fNewOne, &new_one);
    TNode* parent = nullptr;
    int c = 0;
    for (TNode* n = fRoot; n != nullptr;) {
      c = Compare(new_one, n->key);
      if (c == 0) {
        FoundMatch(n->key);
        return nullptr;
      }
      parent = n;
      n = c < 0 ? n->left : n->right;
    }
    return Insert(std::forward<K>(new_one), parent, c < 0);
  }

  template <class K>
  TNode* AddFromNearest(K&& new_one) {
    Tick();
    TNode* n = fNearestFind;
    if (n == nullptr || fNearestStamp != fStamp) return Descend(std::forward<K>(new_one));
    const int c = Compare(new_one, n->key);
    if (c == 0) {
      TNewOneGuard guard(fNewOne, &new_one);
      FoundMatch(n->key);
      return nullptr;
    }
    // The empty slot beside n is the key's place when the key also lies inside n's bounds.
    const bool fits = c < 0 ? n->left == nullptr && (fNearestLow == nullptr || Compare(new_one, fNearestLow->key) > 0)
                            : n->right == nullptr && (fNearestHigh == nullptr || Compare(new_one, fNearestHigh->key) < 0);
    if (!fits) return Descend(std::forward<K>(new_one));
    TNewOneGuard guard(fNewOne, &new_one);
    return Insert(std::forward<K>(new_one), n, c < 0);
  }

  // The new node holds a copy of new_one; it is linked before Do_Added_One runs, so the event
  // may itself add keys.
  template <class K>
  TNode* Insert(K&& new_one, TNode* parent, bool asLeft) {
    TNode* node = &fNodes.emplace_back(std::forward<K>(new_one));
    Link(node, parent, asLeft);
    ++fCounter;
    ++fStamp;
    fTreeModified = true;
    fNewOne = &node->key;
    AddedOne(node->key);
    return node;
  }

  void Link(TNode* node, TNode* parent, bool asLeft) {
    node->parent = parent;
    if (parent == nullptr) {
      fRoot = node;
      return;
    }
    (asLeft ? parent->left : parent->right) = node;
    // Retrace towards the root until a subtree's height is unchanged; at most one rotation.
    TNode* n = node;
    for (TNode* x = n->parent; x != nullptr; x = n->parent) {
      TNode* sub;
      TNode* g = x->parent;
      if (n == x->right) {
        if (x->balance > 0) {
          sub = n->balance < 0 ? RotateRightLeft(x, n) : RotateLeft(x, n);
        } else {
          if (x->balance < 0) {
            x->balance = 0;
            return;
          }
          x->balance = 1;
          n = x;
          continue;
        }
      } else {
        if (x->balance < 0) {
          sub = n->balance > 0 ? RotateLeftRight(x, n) : RotateRight(x, n);
        } else {
          if (x->balance > 0) {
            x->balance = 0;
            return;
          }
          x->balance = -1;
          n = x;
          continue;
        }
      }
      sub->parent = g;
      if (g == nullptr) fRoot = sub;
      else if (g->left == x) g->left = sub;
      else g->right = sub;
      return;
    }
  }

  // x is right-heavy by two through z = x->right.
  static TNode* RotateLeft(TNode* x, TNode* z) {
    TNode* t = z->left;
    x->right = t;
    if (t != nullptr) t->parent = x;
    z->left = x;
    x->parent = z;
    if (z->balance == 0) {
      x->balance = 1;
      z->balance = -1;
    } else {
      x->balance = 0;
      z->balance = 0;
    }
    return z;
  }
  static TNode* RotateRight(TNode* x, TNode* z) {
    TNode* t = z->right;
    x->left = t;
    if (t != nullptr) t->parent = x;
    z->right = x;
    x->parent = z;
    if (z->balance == 0) {
      x->balance = -1;
      z->balance = 1;
    } else {
      x->balance = 0;
      z->balance = 0;
    }
    return z;
  }
  // x is right-heavy by two through z = x->right, which is left-heavy through y.
  static TNode* RotateRightLeft(TNode* x, TNode* z) {
    TNode* y = z->left;
    TNode* t3 = y->right;
    z->left = t3;
    if (t3 != nullptr) t3->parent = z;
    y->right = z;
    z->parent = y;
    TNode* t2 = y->left;
    x->right = t2;
    if (t2 != nullptr) t2->parent = x;
    y->left = x;
    x->parent = y;
    x->balance = y->balance > 0 ? -1 : 0;
    z->balance = y->balance < 0 ? 1 : 0;
    y->balance = 0;
    return y;
  }
  static TNode* RotateLeftRight(TNode* x, TNode* z) {
    TNode* y = z->right;
    TNode* t3 = y->left;
    z->right = t3;
    if (t3 != nullptr) t3->parent = z;
    y->left = z;
    z->parent = y;
    TNode* t2 = y->right;
    x->left = t2;
    if (t2 != nullptr) t2->parent = x;
    y->right = x;
    x->parent = y;
    x->balance = y->balance < 0 ? 1 : 0;
    z->balance = y->balance > 0 ? -1 : 0;
    y->balance = 0;
    return y;
  }

  TNode* First() const {
    TNode* n = fRoot;
    if (n != nullptr)
      while (n->left != nullptr) n = n->left;
    return n;
  }
  template <class N>
  static N* Next(N* n) {
    if (n->right != nullptr) {
      n = n->right;
      while (n->left != nullptr) n = n->left;
      return n;
    }
    N* p = n->parent;
    while (p != nullptr && n == p->right) {
      n = p;
      p = p->parent;
    }
    return p;
  }

  void SortKeys(TTreeArrayOfPointer& arr) {
    if (arr.size() < 2) return;
    std::stable_sort(arr.begin(), arr.end(), [this](const TKey* a, const TKey* b) {
      Tick();
      return (fSortCompare ? fSortCompare(*a, *b) : Compare(*a, *b)) < 0;
    });
  }

  TTreeArrayOfPointer fBuiltPtrArray;    // keys collected by BuildPtrArray
  TTreeArrayOfPointer fReorderPtrArray;  // keys collected by TraverseReordering
  bool fTreeModified = false;
  TFilterItOut fFilterItOut;
  TDo_Something fDoFoundMatchFunct, fDoInOrderFunct, fDoAddedOneFunct, fDoDeletingFunct;
  TCompare2FunctOfObject fCompareFunctOfObject;
  TCompare2FunctOfObject fSortCompare;  // order of the arrays; never the tree's own order
  std::deque<TNode> fNodes;             // node storage: keys never move while the tree lives
  TNode* fRoot = nullptr;
  TNode* fNearestFind = nullptr;  // last node compared by WhereIs
  TNode* fNearestLow = nullptr;   // nearest key below fNearestFind's subtree, or nullptr
  TNode* fNearestHigh = nullptr;  // nearest key above it, or nullptr
  uint64_t fStamp = 0;            // changes at every insertion and clear
  uint64_t fNearestStamp = 0;     // fStamp when fNearestFind was set
  const TKey* fNewOne = nullptr;
  int fCounter = 0;
  int fGoing = 0;
  int fWalking = 0;
  uint32_t fTicks = 0;
};

}  // namespace corvane
