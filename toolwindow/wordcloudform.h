// The word-cloud window: the picture of a result list (or of a text list) as a word cloud, the
// word under the mouse described, copying, saving and printing the picture, and the spacing and
// size controls, which are kept in the shared word-cloud settings.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/result.h"
#include "toolwindow/mycloudtxtlist.h"
#include "toolwindow/word_clouds.h"

class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace corvane {

class TFormWordCloud : public QWidget {
public:
  static constexpr int32_t kHelpContext = 5510;
  // A result list's feed: the next item of its cloud cursor.
  using TCloudFeed = std::function<TCloudDatum()>;
  // The picture dialog: a file name, or "" when cancelled.
  using TSaveNameChooser = std::function<std::string()>;
  // The print dialog: a printer set up for the job, or nullptr when cancelled.
  using TPrinterChooser = std::function<std::unique_ptr<QPrinter>()>;
  // The style's cloud colours.
  struct TCloudColours {
    QColor background{255, 255, 255};
    QColor shape{0, 0, 0};
    QColor word{0, 0, 0};
    QColor word_background{255, 255, 255};
  };

  // cloudPixels: the picture's size (empty: the printable part of an A4 page at the screen's
  // resolution).
  explicit TFormWordCloud(QWidget* parent = nullptr, QSize cloudPixels = {});
  ~TFormWordCloud() override;
  static QSize DefaultCloudPixels();

  // The cloud of a result list through its feed (the list's own GetNextCloudDatum when none is
  // given); the list's cloud cursor starts again from 0. The list is not owned.
  void ComputeTheCloud(TCVBaseLemmaMatchCapableList* Alist, const std::u16string& aCaption, TCloudFeed AWordCloudWordGetNext = {});
  // The cloud of the text list, when one is set.
  void ComputeTheCloud(const std::u16string& aCaption);
  // The shared settings, with the list's case rule; needs_sorting: the layout gathers the items
  // and their range itself, else the given range scales the sizes.
  void LoadSettings(int32_t aMinFreq, int32_t aMaxFreq, bool needs_sorting, bool Aallow_case_change, uint8_t Aoutput_case);
  // The cloud's settings := the stored record (when the settings change).
  void ReLoadSettingsFromTextBuf();
  // Setting a text list makes it the feed, with its line count as the items.
  TMyCloudTXTList* TextList() const { return fTextlist.get(); }
  void SetTextList(std::unique_ptr<TMyCloudTXTList> list);
  // The list is going: the window no longer refers to it.
  void ForgetList(const TCVBaseDataClass* list);

  // ---- handlers
  void AdvGlowButtonCopyClick();
  void AdvGlowButtonSAveClick();
  void AdvGlowButtonPrintClick();
  void AdvGlowButtonRefreshClick();
  void AdvSpinEditMinFontSizeChange();
  void AdvSpinEditHorzChange();
  void AdvSpinEditVertChange();
  // The mouse at a pixel of the picture: the word there is highlighted and described in Label1.
  void Image1MouseMove(int32_t x, int32_t y);
  // What Save and Print do once a file or printer is chosen.
  TStatus SavePicture(const std::string& filename);
  TStatus PrintPicture(QPrinter& printer);

  // ---- seams
  void SetSaveNameChooser(TSaveNameChooser chooser) { fSaveNameChooser = std::move(chooser); }
  void SetPrinterChooser(TPrinterChooser chooser) { fPrinterChooser = std::move(chooser); }
  void SetCloudColours(const TCloudColours& colours) { fColours = colours; }

  // ---- state
  TWordCloud& Cloud() { return *cloud; }
  const TWordCloud& Cloud() const { return *cloud; }
  const QImage& Picture() const { return fPicture; }
  bool SettingsLoaded() const { return fSettingsLoaded; }
  bool TxtBased() const { return txt_based; }
  TCVBaseLemmaMatchCapableList* ShownList() const { return BaseList; }

  // ---- parts
  QScrollArea* AdvScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* AdvPanel1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* AdvGlowButtonCopy = nullptr;
  QPushButton* AdvGlowButtonPrint = nullptr;
  QPushButton* AdvGlowButtonSAve = nullptr;
  QPushButton* AdvGlowButtonRefresh = nullptr;
  QSpinBox* AdvSpinEditMinFontSize = nullptr;
  QDoubleSpinBox* AdvSpinEditHorz = nullptr;
  QDoubleSpinBox* AdvSpinEditVert = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void DrawCloud(const std::u16string& caption);
  void ShowPicture();
  void SettingChanged();
  void ShowSettingsInControls();

  bool txt_based = false;
  bool fSettingsLoaded = false;
  std::unique_ptr<TMyCloudTXTList> fTextlist;
  TCVBaseLemmaMatchCapableList* BaseList = nullptr;  // not owned
  TCloudFeed fFeed;
  std::unique_ptr<TWordCloud> cloud;
  QImage fPicture;
  TSaveNameChooser fSaveNameChooser;
  TPrinterChooser fPrinterChooser;
  TCloudColours fColours;
};

}  // namespace corvane
