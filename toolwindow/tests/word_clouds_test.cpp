/*
 * Lays out word clouds from made-up feeds and checks font sizes, placement order, block occupancy,
 * colours, mouse lookup, saving and the limits kept on damaged settings. A layout test fills a
 * TFeed and passes it to Layout, which builds a cloud, sets its range and draws it on a fresh
 * canvas; the test then reads the cloud's placements. Cloud and picture stay in the fixture until
 * the next Layout call replaces them. The feed's call count shows where reading stopped, which the
 * placements alone would not tell. The last test checks the text list that feeds lines in the same
 * form.
 */
#include "toolwindow/word_clouds.h"

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/fileops.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/mycloudtxtlist.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Canvas stamps this resolution on the picture and ExpectedMaxFont divides by it, so both must use
// the same value: 1200 pixels are 12.5 inches, or 50 quarter inches.
constexpr int kDpi = 96;

// A new QImage has undefined pixels, so the fill is needed before anything is drawn on it.
QImage Canvas(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // QImage stores its resolution in dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
  const int dpm = static_cast<int>(std::lround(kDpi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  return img;
}

// Items handed out in order, then all-zero ones; counts the calls.
struct TFeed {
  std::vector<TWordFreqAndSourceNum> items;
  int32_t calls = 0;
  // The function returned keeps a pointer to this feed, so the feed must stay in place for as long
  // as the cloud may ask for items. The count goes up first: call 1 gives items[0], and a call
  // past the end is counted too.
  TWordCloudWordGetNext Fn() {
    return [this] {
      ++calls;
      return calls <= static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(calls - 1)] : TWordFreqAndSourceNum{};
    };
  }
};

// WordOf wraps at 16, so this array must keep at least that many entries.
const char* const kWords[] = {"cloud", "a", "keyness", "reference", "of", "linguistics", "corpus", "it",
                              "word", "frequency", "WWWWW", "jjj", "quantitative", "y", "text", "lemma"};

// The number keeps words apart once the array wraps: 1 gives "a1" and 17 gives "a17". Find looks
// words up by their text and depends on this.
std::u16string WordOf(int i) { return U16(std::string(kWords[i % 16]) + std::to_string(i)); }

// The largest size of a scale over n items: 40 points, and 5 more for each doubling of n until
// n reaches 45 items per quarter inch of height, at most 16 times (120 points).
int32_t ExpectedMaxFont(int64_t n, int32_t vertPixels) {
  // Pixels to inches, then four quarters to the inch: 700 / 96 * 4 = 29.2.
  const double quarter_inches = vertPixels / static_cast<double>(kDpi) * 4.0;
  if (n <= 0) return 120;
  // A part of a doubling counts as a whole one. For 1 item in 700 pixels, 45 * 29.2 = 1312.5 has a
  // log2 of 10.4, so k is 11 and the size 40 + 55 = 95. More items than the height holds make k
  // negative, and the clamp keeps the size at 40.
  const double k = std::ceil(std::log2(45.0 * quarter_inches / static_cast<double>(n)));
  return 40 + 5 * static_cast<int32_t>(std::clamp(k, 0.0, 16.0));
}

// Layout destroys the cloud of the call before it, so a reference it returned earlier must not be
// used after a second call.
class WordCloud : public testing::TMenuTest {
protected:
  // Lays the feed out in a picture of w x h pixels.
  TWordCloud& Layout(int w, int h, TFeed& feed, int32_t listItems, int32_t minFreq, int32_t maxFreq,
                     const std::function<void(TWordCloud&)>& adjust = {}) {
    fCloud = std::make_unique<TWordCloud>(w, h, feed.Fn());
    fCloud->font = QFont(QStringLiteral("DejaVu Sans"));
    fCloud->SetListItemsCount(listItems);
    fCloud->min_freq = minFreq;
    fCloud->max_freq = maxFreq;
    // Runs after the font and range are set and before anything is drawn, so a test's own settings
    // win and are in force for the whole layout.
    if (adjust) adjust(*fCloud);
    fPicture = Canvas(w, h);
    fCloud->DisplayFramingRect(fPicture);
    fCloud->DisplayTheWords(fPicture);
    return *fCloud;
  }

  // No two words draw over each other: each draws inside the blocks it holds, which no other
  // word holds, and every block of those is marked as its own.
  static void ExpectNoOverlaps(const TWordCloud& cloud) {
    // A failed ASSERT leaves this function but not the calling test, which goes on to its next
    // line.
    const auto& placed = cloud.Placements();
    const QRect picture(0, 0, cloud.HorizPixels(), cloud.VertPixels());
    for (size_t i = 0; i < placed.size(); ++i) {
      const TPlacedCloudWord& a = placed[i];
      EXPECT_TRUE(a.reserved.contains(a.covered)) << U8(a.shown);
      EXPECT_TRUE(picture.contains(a.reserved)) << U8(a.shown);
      // Blocks are 3 pixels square, and QRect's right and bottom are the last pixels inside, hence
      // the <=. A rectangle from x = 30 that is 9 wide ends at 38 and covers blocks 10 to 12. The
      // mark in a block is the word's place in Placements plus one, not its item number.
      for (int by = a.reserved.top() / 3; by <= a.reserved.bottom() / 3; ++by)
        for (int bx = a.reserved.left() / 3; bx <= a.reserved.right() / 3; ++bx)
          ASSERT_EQ(cloud.OccupiedAt(bx, by), static_cast<int32_t>(i + 1)) << U8(a.shown);
      // Starting at i + 1 compares a pair once and keeps a word from being tested against itself.
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const TPlacedCloudWord& b = placed[j];
        ASSERT_FALSE(a.reserved.intersects(b.reserved)) << U8(a.shown) << " / " << U8(b.shown);
        ASSERT_FALSE(a.covered.intersects(b.covered)) << U8(a.shown) << " / " << U8(b.shown);
      }
    }
  }

  // Null when the word found no room. The pointer leads into the cloud's own placements, so it is
  // good only while that layout stands.
  static const TPlacedCloudWord* Find(const TWordCloud& cloud, std::u16string_view word) {
    for (const auto& p : cloud.Placements())
      if (p.item.word == word) return &p;
    return nullptr;
  }

  std::unique_ptr<TWordCloud> fCloud;
  QImage fPicture;
};

TEST_F(WordCloud, SizesGrowWithTheValueFromTheMinimumToTheLargest) {
  TFeed feed;
  // 7 and 20 share no factor, so the values 1 to 20 occur once each but out of order; size cannot
  // be mistaken for feed order.
  for (int i = 1; i <= 20; ++i) feed.items.push_back({WordOf(i), (i * 7) % 20 + 1, i});
  TWordCloud& cloud = Layout(1200, 1200, feed, 20, 1, 20);
  // 20 items in 50 quarter inches: 2250 / 20 = 112.5 wants 7 doublings.
  ASSERT_EQ(cloud.MaxFontSize(), 75);
  ASSERT_EQ(cloud.Placements().size(), 20u);
  for (const TWordFreqAndSourceNum& item : feed.items) {
    const TPlacedCloudWord* p = Find(cloud, item.word);
    ASSERT_NE(p, nullptr) << U8(item.word);
    // The 66 points between 9 and 75 are spread over the 19 steps between the values 1 and 20. A
    // value of 10 gives 9 * 66 / 19 = 31.3, rounded to 31, plus 9 = 40.
    const int expected = std::min(static_cast<int>(std::lround((item.frequency - 1) * 66.0 / 19.0)) + 9, 75);
    EXPECT_EQ(p->font_size, expected) << U8(item.word);
  }
  // The largest value is the largest word, the smallest the minimum size.
  EXPECT_EQ(Find(cloud, WordOf(17))->font_size, 75);  // 17 * 7 % 20 + 1 = 20
  EXPECT_EQ(Find(cloud, WordOf(20))->font_size, 9);   // 20 * 7 % 20 + 1 = 1
  ExpectNoOverlaps(cloud);
}

TEST_F(WordCloud, NoTwoPlacedWordsOverlap) {
  struct TCase {
    const char* what;
    float spacing;
    bool shapes;
    uint8_t shape;
    bool gathered;
  };
  const TCase cases[] = {
      {"plain, widest spacing", 1.0f, false, 0, false},
      {"plain, tightest spacing", 0.2f, false, 0, false},
      {"ellipses, half spacing", 0.5f, true, 3, false},
      {"framed rectangles, gathered", 0.9f, true, 1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFeed feed;
    uint32_t seed = 12345;
    for (int i = 1; i <= 160; ++i) {
      // A fixed seed gives the same values on every run, and unsigned arithmetic wraps without
      // undefined behaviour. After the shift the number is below 65536, so the cast stays
      // positive. The first item gets 54236 % 500 + 1 = 237.
      seed = seed * 1103515245u + 12345u;
      feed.items.push_back({WordOf(i), static_cast<int32_t>(seed >> 16) % 500 + 1, i});
    }
    // A range of 0 to 0 makes the cloud gather its items first and take the range from them; 1 to
    // 500 has it place them as they are read.
    TWordCloud& cloud = Layout(1000, 900, feed, 160, c.gathered ? 0 : 1, c.gathered ? 0 : 500, [&](TWordCloud& cl) {
      cl.CloudSettings.Set(TWordCloudSettingsRec::HorizontalSpacing, c.spacing);
      cl.CloudSettings.Set(TWordCloudSettingsRec::VerticalSpacing, c.spacing);
      cl.CloudSettings.Set(TWordCloudSettingsRec::DrawShapes, c.shapes);
      cl.CloudSettings.Set(TWordCloudSettingsRec::Shape, c.shape);
    });
    // Not all 160 words need to find room, but without a lower bound the overlap check could pass
    // on an empty cloud.
    EXPECT_GT(cloud.Placements().size(), 15u);
    for (const auto& p : cloud.Placements()) EXPECT_EQ(p.shape, c.shapes);
    ExpectNoOverlaps(cloud);
  }
}

TEST_F(WordCloud, TakesAsManyItemsAsTheFeedHoldsInItsOrder) {
  TFeed feed;
  for (int i = 1; i <= 100; ++i) feed.items.push_back({WordOf(i), 101 - i, i});
  TWordCloud& cloud = Layout(1200, 1200, feed, 25, 1, 1000);
  // The item count alone stops the reading here: the feed holds 75 more, and no extra call is made
  // to look for an end.
  EXPECT_EQ(feed.calls, 25);
  ASSERT_EQ(cloud.Placements().size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(cloud.Placements()[static_cast<size_t>(i)].item.number, i + 1);

  // Gathered: the same number of items, placed from the largest value down.
  TFeed shuffled;
  // The values jump about, 38, 75, 12 and so on, so an order from large to small can only come
  // from sorting.
  for (int i = 1; i <= 100; ++i) shuffled.items.push_back({WordOf(i), (i * 37) % 100 + 1, i});
  TWordCloud& gathered = Layout(1600, 1600, shuffled, 25, 0, 0, [](TWordCloud& cl) {
    cl.CloudSettings.Set(TWordCloudSettingsRec::MinFontSize, 6);
  });
  EXPECT_EQ(shuffled.calls, 25);
  ASSERT_EQ(gathered.Placements().size(), 25u);
  for (size_t i = 1; i < gathered.Placements().size(); ++i)
    EXPECT_GE(gathered.Placements()[i - 1].item.frequency, gathered.Placements()[i].item.frequency);
  // Its range is that of the items read.
  int lo = 1000, hi = 0;
  // Over the first 25 items the values run from 4 (i = 19) to 97 (i = 8). The full feed would give
  // 1 to 100, so a range taken from unread items would show up.
  for (int i = 1; i <= 25; ++i) {
    lo = std::min(lo, (i * 37) % 100 + 1);
    hi = std::max(hi, (i * 37) % 100 + 1);
  }
  EXPECT_EQ(gathered.LayoutMinFreq(), lo);
  EXPECT_EQ(gathered.LayoutMaxFreq(), hi);
  // The largest lies on the middle block.
  const QRect first = gathered.Placements().front().reserved;
  // Dividing the centre pixel by 3 gives its block, which is compared with half the block count in
  // whole numbers.
  EXPECT_EQ(first.center().x() / 3, gathered.BlocksHoriz() / 2);
  EXPECT_EQ(first.center().y() / 3, gathered.BlocksVert() / 2);
}

TEST_F(WordCloud, ReadsAtMostTwoThousandItems) {
  // An endless feed: numbers keep growing and every value is set.
  int32_t calls = 0;
  // The function refers to calls, which is declared before the cloud and so outlives it.
  TWordCloud cloud(300, 300, [&calls] {
    ++calls;
    return TWordFreqAndSourceNum{u"w", 5, calls};
  });
  cloud.SetListItemsCount(5000);
  QImage picture = Canvas(300, 300);
  cloud.DisplayTheWords(picture);
  EXPECT_EQ(calls, 2000);
  EXPECT_EQ(cloud.ItemsRead(), 2000);

  // Read one at a time, the first item numbered past 2000 ends the layout.
  TFeed feed;
  // Here the item's own number counts, not how many were read. Item 2001 is asked for, which makes
  // 3 calls, but not placed, and 2002 is not asked for.
  feed.items = {{u"one", 3, 1999}, {u"two", 2, 2000}, {u"three", 1, 2001}, {u"four", 1, 2002}};
  TWordCloud& direct = Layout(600, 600, feed, 4, 1, 3);
  EXPECT_EQ(feed.calls, 3);
  EXPECT_EQ(direct.Placements().size(), 2u);
}

TEST_F(WordCloud, AZeroValueOrEmptyWordEndsTheFeedAndANegativeValueIsLeftOut) {
  TFeed feed;
  feed.items = {{u"five", 5, 1}, {u"three", 3, 2}, {u"minus", -2, 3}, {u"one", 1, 4}, {u"zero", 0, 5}, {u"after", 4, 6}};
  TWordCloud& cloud = Layout(800, 800, feed, 6, 1, 5);
  // The negative item is passed over and reading goes on; the zero item is the fifth call and the
  // last, though six items were announced.
  EXPECT_EQ(feed.calls, 5);
  std::vector<std::u16string> words;
  for (const auto& p : cloud.Placements()) words.push_back(p.item.word);
  EXPECT_EQ(words, (std::vector<std::u16string>{u"five", u"three", u"one"}));
  for (const auto& p : cloud.Placements()) EXPECT_GE(p.font_size, cloud.MinFontSize());
}

TEST_F(WordCloud, OneItemTakesTheMinimumSizeOnTheMiddleBlock) {
  TFeed feed;
  feed.items = {{u"alone", 42, 1}};
  TWordCloud& cloud = Layout(900, 700, feed, 1, 42, 42);
  // The largest size depends on the number of items and the height, not on the values, so it is 95
  // here even though the only word gets 9.
  EXPECT_EQ(cloud.MaxFontSize(), ExpectedMaxFont(1, 700));
  ASSERT_EQ(cloud.Placements().size(), 1u);
  const TPlacedCloudWord& p = cloud.Placements().front();
  EXPECT_EQ(p.font_size, 9);  // equal values: the divisor is 1 and nothing is added
  EXPECT_EQ(p.reserved.center().x() / 3, cloud.BlocksHoriz() / 2);
  EXPECT_EQ(p.reserved.center().y() / 3, cloud.BlocksVert() / 2);
}

TEST_F(WordCloud, TenWordsLargerThanThePictureEndTheLayout) {
  TFeed feed;
  // 300 wide letters cannot fit across 150 pixels at any size the cloud uses, so every try fails
  // and the tenth one stops the reading with 20 items left.
  const std::u16string huge(300, u'W');
  for (int i = 1; i <= 30; ++i) feed.items.push_back({huge, 100, i});
  TWordCloud& cloud = Layout(150, 150, feed, 30, 1, 100);
  EXPECT_EQ(cloud.Failures(), 10);
  EXPECT_EQ(feed.calls, 10);
  EXPECT_TRUE(cloud.Placements().empty());
}

TEST_F(WordCloud, ColoursFollowTheSizeAndItemsPastTheGreyLimitAreGreyWithoutShapes) {
  TWordCloud cloud(100, 100);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::ColourBySize, true);
  // Both ends of the size bands are listed, so a limit moved by one point fails. 10 is still navy
  // and 11 already black.
  const std::map<int, QColor> by_size = {{1, {0, 0, 128}},    {10, {0, 0, 128}},   {11, {0, 0, 0}},     {12, {0, 0, 0}},
                                         {13, {0, 0, 139}},   {16, {0, 0, 139}},   {17, {128, 0, 128}}, {20, {128, 0, 128}},
                                         {21, {75, 0, 130}},  {25, {75, 0, 130}},  {26, {148, 0, 211}}, {30, {148, 0, 211}},
                                         {31, {0, 0, 255}},   {120, {0, 0, 255}}};
  for (const auto& [size, colour] : by_size) EXPECT_EQ(cloud.ColourOf(size, 1), colour) << size;
  // The second argument is the item number. Past 666 the grey replaces the colour by size, which
  // would be black for 11.
  EXPECT_EQ(cloud.ColourOf(11, 667), QColor(112, 128, 144));
  cloud.CloudSettings.Set(TWordCloudSettingsRec::ColourBySize, false);
  cloud.wordcolour = QColor(10, 20, 30);
  EXPECT_EQ(cloud.ColourOf(31, 666), QColor(10, 20, 30));

  TFeed feed;
  // The numbers lie on both sides of the limit: 664 to 666 keep colour and shape, 667 to 669 turn
  // grey and lose the shape.
  for (int n = 664; n <= 669; ++n) feed.items.push_back({WordOf(n), 2, n});
  TWordCloud& laid = Layout(800, 800, feed, 6, 1, 3, [](TWordCloud& cl) {
    cl.CloudSettings.Set(TWordCloudSettingsRec::DrawShapes, true);
    cl.CloudSettings.Set(TWordCloudSettingsRec::Shape, 2);
  });
  ASSERT_EQ(laid.GreyLimit(), 666);
  ASSERT_EQ(laid.Placements().size(), 6u);
  for (const auto& p : laid.Placements()) {
    const bool grey = p.item.number > 666;
    EXPECT_EQ(p.shape, !grey) << p.item.number;
    EXPECT_EQ(p.colour == QColor(112, 128, 144), grey) << p.item.number;
  }
}

TEST_F(WordCloud, ItemsNumberedZeroStillHoldTheirBlocks) {
  TFeed feed;
  // A zero number does not end the feed as a zero value does. If blocks were marked by item
  // number, these six words would share one mark; marking by placement keeps them apart.
  for (int i = 0; i < 6; ++i) feed.items.push_back({WordOf(i), 5, 0});
  TWordCloud& cloud = Layout(600, 600, feed, 6, 0, 0);
  ASSERT_EQ(cloud.Placements().size(), 6u);
  ExpectNoOverlaps(cloud);
}

TEST_F(WordCloud, ItemAtNamesTheWordUnderAPixelAndHighlightsItsBlocks) {
  TFeed feed;
  for (int i = 1; i <= 12; ++i) feed.items.push_back({WordOf(i), i, i});
  TWordCloud& cloud = Layout(900, 900, feed, 12, 1, 12);
  for (const TPlacedCloudWord& p : cloud.Placements()) {
    // The lookup also changes state: it highlights the word found and keeps its rectangle, which
    // the next line reads. That is why it takes the picture as well.
    EXPECT_EQ(cloud.ItemAt(fPicture, p.covered.center().x(), p.covered.center().y()), p.item.number);
    EXPECT_EQ(cloud.SavedRect(), p.reserved);
  }
  // Feed numbers start at 1 here, so 0 can mean no word. Points outside the picture give it too,
  // instead of reaching past the grid: 5000 / 3 is block 1666 of 300.
  EXPECT_EQ(cloud.ItemAt(fPicture, 2, 2), 0);
  EXPECT_EQ(cloud.ItemAt(fPicture, -5, 10), 0);
  EXPECT_EQ(cloud.ItemAt(fPicture, 5000, 10), 0);
  cloud.TryToClearAnyHighlightedRect(fPicture);
  // With nothing highlighted, the saved rectangle's left edge is at or below the kNoRect mark.
  EXPECT_LE(cloud.SavedRect().left(), TWordCloud::kNoRect);
}

TEST_F(WordCloud, TheCopyIsTheWholeFramedPicture) {
  TFeed feed;
  feed.items = {{u"copy", 3, 1}, {u"me", 2, 2}};
  TWordCloud& cloud = Layout(640, 480, feed, 2, 1, 3);
  EXPECT_EQ(cloud.PrinterRect(), QRect(0, 0, 640, 480));
  EXPECT_EQ(cloud.CopiedImage(fPicture).size(), QSize(640, 480));
}

// Only Write is replaced; the other file operations work as in the base class. A save therefore
// gets as far as its first write and then fails as on a full disk, with -1 and errno set.
class TFailingWrite : public TFileOps {
public:
  ssize_t Write(int, const void*, size_t) override {
    errno = ENOSPC;
    return -1;
  }
};

TEST_F(WordCloud, SavesThePictureInTheFormatOfItsExtensionAtomically) {
  TFeed feed;
  feed.items = {{u"save", 3, 1}, {u"me", 2, 2}};
  TWordCloud& cloud = Layout(320, 240, feed, 2, 1, 3);
  // The process number keeps test runs at the same time apart, and the removal clears what an
  // older run with the same number may have left.
  const fs::path dir = fs::temp_directory_path() / ("cv-cloud-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A name without an extension is saved as PNG, and a .jpg file reads back under Qt's name
  // "jpeg".
  for (const auto& [name, format] : {std::pair{"cloud.png", "png"}, {"cloud.bmp", "bmp"}, {"cloud.jpg", "jpeg"}, {"cloud", "png"}}) {
    const std::string path = (dir / name).string();
    ASSERT_TRUE(cloud.SaveImage(fPicture, path)) << name;
    QImageReader reader(QString::fromStdString(path));
    // Without this the reader could go by the extension, and a file with the wrong content for its
    // name might go unnoticed.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), format) << name;
    EXPECT_EQ(reader.size(), QSize(320, 240)) << name;
  }
  // A failed save leaves the old file as it was.
  const fs::path old = dir / "old.png";
  { std::ofstream(old) << "old bytes"; }
  TFailingWrite failing;
  TFileOps* previous = SetFileOps(&failing);
  const TStatus st = cloud.SaveImage(fPicture, old.string());
  // Put back before the checks, because failing lives on this test's stack and the save below
  // needs working file operations.
  SetFileOps(previous);
  EXPECT_FALSE(st);
  EXPECT_NE(st.Message().find(old.string()), std::string::npos);
  std::ifstream in(old);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
  EXPECT_FALSE(cloud.SaveImage(fPicture, (dir / "missing" / "x.png").string()));
  fs::remove_all(dir);
}

TEST_F(WordCloud, DamagedSpacingAndSizeSettingsAreKeptInRange) {
  TWordCloud cloud(100, 100);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::HorizontalSpacing, std::nanf(""));
  cloud.CloudSettings.Set(TWordCloudSettingsRec::VerticalSpacing, 1e30f);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::MinFontSize, 5000);
  // NaN compares false with both limits, so a plain clamp would let it through; it is replaced by
  // 0.9. Numbers out of range go to the nearer limit: 1e30 to 1.0, -3 to 0.2, 5000 to 70 and -7 to
  // 6.
  EXPECT_FLOAT_EQ(cloud.HorizontalSpacing(), 0.9f);
  EXPECT_FLOAT_EQ(cloud.VerticalSpacing(), 1.0f);
  EXPECT_EQ(cloud.MinFontSize(), 70);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::HorizontalSpacing, -3.0f);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::MinFontSize, -7);
  EXPECT_FLOAT_EQ(cloud.HorizontalSpacing(), 0.2f);
  EXPECT_EQ(cloud.MinFontSize(), 6);
  // A picture of an absurd size is kept to one the grid can hold.
  TWordCloud huge(-5, 1 << 30);
  // 3 pixels are one block, the least the grid can have.
  EXPECT_EQ(huge.HorizPixels(), 3);
  EXPECT_EQ(huge.VertPixels(), TWordCloud::kMaxPixels);
}

TEST_F(WordCloud, TheOutputCaseAppliesOnlyWhenTheCaseMayChange) {
  TWordCloud cloud(100, 100);
  cloud.CloudSettings.Set(TWordCloudSettingsRec::OutputCase, 0);
  // Code 0 means capitals, yet the word is unchanged because permission to change the case has not
  // been given.
  EXPECT_EQ(cloud.OutputConverted(u"Straße"), u"Straße");
  cloud.CloudSettings.Set(TWordCloudSettingsRec::CaseMayChange, true);
  // The codes are 0 for capitals, 1 for a capital at the start of each word, 2 for small letters
  // and 3 for the word as it stands.
  const std::pair<uint8_t, std::u16string> cases[] = {{0, u"KEY WORDS"}, {1, u"Key Words"}, {2, u"key words"}, {3, u"kEY words"}};
  for (const auto& [c, shown] : cases) {
    cloud.CloudSettings.Set(TWordCloudSettingsRec::OutputCase, c);
    // A uint8_t would be printed as a character, so it is cast to show the number.
    EXPECT_EQ(cloud.OutputConverted(u"kEY words"), shown) << int(c);
  }
}

TEST(TMyCloudTXTList, FeedsItsLinesNumberedFromOneThenZeros) {
  TMyCloudTXTList list;
  list.Add(u"alpha", 7);
  list.Add(u"beta", 3);
  const TWordFreqAndSourceNum a = list.GetNextCloudDatum();
  const TWordFreqAndSourceNum b = list.GetNextCloudDatum();
  const TWordFreqAndSourceNum c = list.GetNextCloudDatum();
  EXPECT_EQ(a.word, u"alpha");
  EXPECT_EQ(a.frequency, 7);
  EXPECT_EQ(a.number, 1);
  EXPECT_EQ(b.word, u"beta");
  EXPECT_EQ(b.number, 2);
  // The empty item past the end is what stops a cloud: its value is zero.
  EXPECT_TRUE(c.word.empty());
  EXPECT_EQ(c.frequency, 0);
  EXPECT_EQ(c.number, 0);
  EXPECT_EQ(list.nextWordCloudNum, 3);
}

}  // namespace
}  // namespace corvane
