#include "foundation/progress_class.h"

#include <gtest/gtest.h>
#include <vector>

namespace corvane {
namespace {

struct TRecorder {
  std::vector<int32_t> codes;
  void Attach(TProgressClass& p) {
    p.SetListener([this](int32_t code, const TProgressClass&) { codes.push_back(code); });
  }
};

TEST(TProgressClass, PercentagesAreSentOnlyWhenTheyChange) {
  TProgressClass p;
  TRecorder r;
  r.Attach(p);
  EXPECT_TRUE(p.ThisPercent(37));
  EXPECT_FALSE(p.ThisPercent(37));
  EXPECT_TRUE(p.OverallPercent(37));
  EXPECT_EQ(r.codes, (std::vector<int32_t>{TProgressClass::kCodeThisPercent, TProgressClass::kCodeOverallPercent}));
  EXPECT_EQ(p.ThisPercentValue(), 37);
  p.ClearBarsOnly();
  EXPECT_EQ(p.ThisPercentValue(), 0);
  EXPECT_EQ(p.OverallPercentValue(), 0);
}

TEST(TProgressClass, MessagesAreCutTo200Characters) {
  TProgressClass p;
  p.ProgressShortMessage(std::u16string(250, u'x'));
  EXPECT_EQ(p.ShortMessage(), std::u16string(200, u'x'));
  p.ProgressLongMessage(u"long");
  EXPECT_EQ(p.LongMessage(), u"long");
}

TEST(TProgressClass, HiddenReporterSendsNothingUntilShownAgain) {
  TProgressClass p;
  TRecorder r;
  r.Attach(p);
  p.ThisPercent(10);
  p.Hide();
  EXPECT_TRUE(p.Hidden());
  EXPECT_EQ(p.ThisPercentValue(), 0);
  r.codes.clear();
  EXPECT_TRUE(p.ThisPercent(20));
  p.ProgressShortMessage(u"quiet");
  EXPECT_TRUE(r.codes.empty());
  p.ClearAllAndShow({300, 200}, kAtTool);
  EXPECT_FALSE(p.Hidden());
  EXPECT_EQ(p.AtShellOrTool(), kAtTool);
  EXPECT_EQ(p.Centre().x, 300);
  EXPECT_EQ(p.Centre().y, 200);
  EXPECT_EQ(p.ThisPercentValue(), 0);
  EXPECT_EQ(p.ShortMessage(), u"");
  EXPECT_EQ(r.codes, (std::vector<int32_t>{TProgressClass::kCodeShowWhere, TProgressClass::kCodeClearAll}));
}

TEST(TProgressClass, TheGlobalReporterCanBeReplaced) {
  TProgressClass& before = ProgressClass();
  auto mine = std::make_unique<TProgressClass>();
  TProgressClass* raw = mine.get();
  std::unique_ptr<TProgressClass> old = SetProgressClass(std::move(mine));
  EXPECT_EQ(&ProgressClass(), raw);
  EXPECT_EQ(old.get(), &before);
  SetProgressClass(std::move(old));
  EXPECT_EQ(&ProgressClass(), &before);
}

}  // namespace
}  // namespace corvane
