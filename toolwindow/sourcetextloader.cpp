// Reading one source text for showing it, through the buffer processor with every text-changing
// stage switched off.
#include "toolwindow/sourcetextloader.h"

#include <sys/stat.h>

#include <utility>

#include "foundation/buffer_processor.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

TChosenFileDetailsFullRec RecOf(const std::string& path) {
  TChosenFileDetailsFullRec r;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    r.folder = ".";
    r.short_name = path;
  } else {
    r.folder = slash == 0 ? "/" : path.substr(0, slash);
    r.short_name = path.substr(slash + 1);
  }
  return r;
}

// Collects the decoded chunks as they stand.
class TSourceTextReader : public TBufferProcessor {
public:
  TSourceTextReader(const TTextsett_rec32& settings, const TChosenFileDetailsFullRec& rec, int64_t allowance,
                    const std::function<bool()>& stop)
      : TBufferProcessor(nullptr, settings, true, false, false, kListSourceText, rec, nullptr, {}, {}),
        fAllowance(allowance),
        fStop(stop) {
    // Nothing is read from the settings store: no stage that would use it runs.
    SetSetupSettings(&fNoSetup);
  }

  bool SetupTheBuffer() override {
    if (!TBufferProcessor::SetupTheBuffer()) return false;
    // The text is shown as it stands: no header cut, selection, parts of texts, markers, tags,
    // entities of a tag list, multi-word units or punctuation blanking.
    Cutting_Header = false;
    End_Of_Header.clear();
    Translating_Tags = false;
    Retaining_TagFileTags = false;
    Removing_unwanted_TagFile_Tags = false;
    Removing_IgnoreTags = Marking_IgnoreTags = false;
    Removing_Punctuation = false;
    Clearing_All_Control_Chars = false;
    Clearing_Excess_Spaces = false;
    ClusterTag.clear();
    fCheckingBetween = false;
    fHandlingOnlyPartsOfTexts = false;
    SetMarking_Text_Elements(false);
    return true;
  }

  bool ProcessAChunkOfFile(int32_t, int32_t, int32_t) override {
    if (fStop && fStop()) {
      fStopped = true;
      return false;
    }
    const char16_t* b = Buffer();
    const size_t n = ValidBufferCharacters();
    for (size_t i = 0; i < n; ++i) {
      const char16_t c = b[i];
      fText.push_back(c);
      // A line ends at a line feed, or at a carriage return not followed by one.
      const bool line_end = c == u'\n' || (c == u'\r' && (i + 1 >= n || b[i + 1] != u'\n'));
      if (line_end && fAllowance > 0 && ++fLines >= fAllowance) {
        fCut = true;
        return false;
      }
    }
    return true;
  }

  std::u16string fText;
  bool fCut = false;
  bool fStopped = false;

private:
  TBufferSetupSettings fNoSetup;
  int64_t fAllowance;
  int64_t fLines = 0;
  std::function<bool()> fStop;
};

}  // namespace

TResult<TLoadedSourceText> LoadSourceText(const std::string& path, const TTextsett_rec32& settings,
                                          int64_t line_allowance, const std::function<bool()>& stop) {
  const std::string cant = FormatResource(R::CVCantReadFile, path);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return TResult<TLoadedSourceText>::Fail(cant + " It does not exist.");
  if (!S_ISREG(st.st_mode)) return TResult<TLoadedSourceText>::Fail(cant + " It is not a file.");
  TSourceTextReader reader(settings, RecOf(path), line_allowance, stop);
  if (!reader.SetupTheBuffer()) {
    const std::string why = reader.FailureMessage();
    return TResult<TLoadedSourceText>::Fail(why.empty() ? cant : why);
  }
  const bool read = reader.ReadAndProcess(0);
  // A stop asked of the run also ends the chunk loop before a chunk is read.
  if (reader.fStopped || (!reader.fCut && StopRequested())) return TResult<TLoadedSourceText>::Fail(cant + " Reading it was stopped.");
  if (!read && !reader.fCut) {
    const std::string why = reader.FailureMessage();
    return TResult<TLoadedSourceText>::Fail(why.empty() ? cant + " Nothing could be read from it." : why);
  }
  TLoadedSourceText out;
  out.text = std::move(reader.fText);
  // The loader ends the last chunk with a blank of its own.
  if (!reader.fCut && !out.text.empty() && out.text.back() == u' ') out.text.pop_back();
  out.encoding = reader.FileHandledInfo.encoding;
  out.html = reader.FileHandledInfo.html;
  out.cut = reader.fCut;
  out.file_size = reader.FileHandledInfo.file_size;
  return out;
}

}  // namespace corvane
