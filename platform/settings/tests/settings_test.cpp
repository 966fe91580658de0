/*
 * Checks how a process is bound to the shared settings: which folder is chosen, which start resets
 * the session state, and what happens with a damaged store or no binding at all. Some tests put an
 * in-memory store in place before binding; others point an environment variable at a temporary
 * folder and use the real file store. The binding, the message hook and the environment belong to
 * the whole process, so the fixture and a guard class restore them after use.
 */
#include "platform/settings/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/settings/displaycalls.h"
#include "platform/settings/filesettingsstore.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts it back.
class TEnvGuard {
public:
  TEnvGuard(const char* name, const char* value) : fName(name) {
    // The old value is copied before the change, since setenv and unsetenv may invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv(name)) fOld = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~TEnvGuard() {
    // An empty fOld means that the variable did not exist, which is not the same as its being set
    // to an empty text.
    if (fOld) ::setenv(fName, fOld->c_str(), 1);
    else ::unsetenv(fName);
  }

private:
  // Just the pointer is kept, so the name must outlive the guard; string literals do.
  const char* fName;
  std::optional<std::string> fOld;
};

class SettingsBindingTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "corvane-binding-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    fRoot = tmpl;
    fOldHook = SetSettingsMessageHook([this](const std::string& m) { fMessages.push_back(m); });
  }
  void TearDown() override {
    // The test store and the binding go first, so that nothing is still bound to the folder when
    // it is removed.
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
    SetSettingsMessageHook(fOldHook);
    fs::remove_all(fRoot);
  }

  fs::path fRoot;
  std::vector<std::string> fMessages;
  TSettingsMessageHook fOldHook;
};

TEST_F(SettingsBindingTest, OnlyTheControllerWithNoControllerWindowResets) {
  // controllerWindow is registered before the tested start; 0 registers none.
  struct TCase { const char* name; int32_t tool; TWindowHandle controllerWindow; bool resets; };
  const TCase cases[] = {
      {"controller, no controller window", kControllerTool, 0, true},
      {"key-words tool", 2, 0, false},
      {"word-list tool", 0, 0, false},
      {"controller with a controller window registered", kControllerTool, 0x5A5A, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(store);
    // This first binding only fills the store with a last run's values. It is undone below, and
    // the second binding, to the same store, is the one under test.
    SetupShareboxSharing(c.tool);
    SetKeyWordsSettingsMaxWanted(42);
    SetMenuItemChecked(7, true);
    if (c.controllerWindow) SetNewWnd(kControllerTool, c.controllerWindow);
    UnbindSharedSettings();

    // A registered controller window stands for a controller that is already running, whose state
    // a second start must not clear.
    EXPECT_EQ(SetupShareboxSharingAndMaybeDefaults(c.tool), c.resets);
    EXPECT_EQ(SharingTool(), c.tool);
    const CV_keywords_settings_type32 k = GetKeywordsSettings();
    // the reset clears the last run's state and never the user's settings
    EXPECT_EQ(k.Get(k.max_wanted), 42);
    EXPECT_TRUE(GetMenuItemChecked(7));
    EXPECT_EQ(GetToolWnd(kControllerTool), c.controllerWindow);
  }
}

TEST_F(SettingsBindingTest, SetAllDefaultsClearsSessionStateAndKeepsUserSettings) {
  SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
  SetupShareboxSharing(2);
  // The getter hands over a copy, so the changed record has to be written back to take effect.
  TTextsett_rec32 t = GetTextSettings();
  t.Set(t.LCID, 1031);
  SetTextSettings(t);
  SetNewWnd(2, 99);
  SetHubrixInitialised(true);
  tProgressParams p;
  p.Set(p.ThisPercent, 37);
  SetProgressParams(p);
  SetAllDefaults(nullptr);
  // User settings survive the reset; the window, the ready mark and the progress values checked
  // below go back to their empty state.
  EXPECT_EQ(GetTextSettings().Get(t.LCID), 1031);
  EXPECT_EQ(GetToolWnd(2), 0u);
  EXPECT_FALSE(GetHubrixInitialised());
  EXPECT_EQ(GetProgressParams(), tProgressParams{});
}

TEST_F(SettingsBindingTest, SettingsFolderComesFromTheVariablesInOrder) {
  // A null entry means that the variable is not set at all.
  struct TCase { const char* name; const char* corvane; const char* xdg; const char* home; std::string expected; };
  const TCase cases[] = {
      {"override wins", "/srv/cv", "/x", "/home/u", "/srv/cv"},
      {"trailing slash dropped", "/srv/cv/", nullptr, "/home/u", "/srv/cv"},
      {"relative override from the current folder", "cv", nullptr, "/home/u", fs::current_path().string() + "/cv"},
      {"XDG config home", nullptr, "/x/cfg", "/home/u", "/x/cfg/corvane"},
      {"relative XDG value ignored", nullptr, "cfg", "/home/u", "/home/u/.config/corvane"},
      {"home", nullptr, nullptr, "/home/u", "/home/u/.config/corvane"},
  };
  for (const TCase& c : cases) {
    // The guards end with each round, so no case sees the variables of the one before. The
    // override is used as the folder itself, while the XDG value gets corvane appended and HOME
    // gets .config/corvane.
    TEnvGuard a("CORVANE_CONFIG_DIR", c.corvane), b("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(ConfiguredSettingsFolder(), c.expected) << c.name;
  }
}

TEST_F(SettingsBindingTest, BindsTheFileStoreOfTheConfiguredFolder) {
  const fs::path folder = fRoot / "cfg";
  TEnvGuard env("CORVANE_CONFIG_DIR", folder.c_str());
  ASSERT_TRUE(SetupShareboxSharing(2));
  SetLastMainToolFileName(2, "/texts/study.kws");
  EXPECT_TRUE(fs::exists(folder / TFileSettingsStore::kStoreName));
  // A single key shows that binding writes nothing of its own and that defaults are not stored.
  EXPECT_EQ(TFileSettingsStore(folder.string()).Keys().size(), 1u);
}

TEST_F(SettingsBindingTest, TwoProcessesBoundToOneFolderSeeEachOthersWrites) {
  // The path is a temporary, which is enough because setenv copies the value.
  TEnvGuard env("CORVANE_CONFIG_DIR", (fRoot / "shared").c_str());
  ASSERT_TRUE(SetupShareboxSharing(2));
  // The parent reads once before the fork, so a cached "no window" would show up in the checks at
  // the end.
  EXPECT_EQ(GetShellWnd(), 0u);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child plays the controller: it registers its window and changes a setting.
    SetupShareboxSharing(kControllerTool);
    SetNewWnd(kControllerTool, 0x1234);
    SetHubrixInitialised(true);
    SetKeyWordsSettingsMaxWanted(77);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent has not bound again; the child's values must reach it through the file alone.
  EXPECT_EQ(GetShellWnd(), 0x1234u);
  EXPECT_TRUE(GetHubrixInitialised());
  const CV_keywords_settings_type32 k = GetKeywordsSettings();
  EXPECT_EQ(k.Get(k.max_wanted), 77);
}

TEST_F(SettingsBindingTest, DamagedStoreFileGivesDefaultsAndAMessage) {
  const fs::path folder = fRoot / "damaged";
  fs::create_directories(folder);
  {
    // The file is in place before the binding, so the first read already meets foreign content.
    std::ofstream f(folder / TFileSettingsStore::kStoreName, std::ios::binary);
    f << "\x01\x02 not a settings file";
  }
  TEnvGuard env("CORVANE_CONFIG_DIR", folder.c_str());
  ASSERT_TRUE(SetupShareboxSharing(2));
  EXPECT_EQ(GetTextSettings(), DefaultTextSettings());
  EXPECT_EQ(GetKeywordsSettings(), DefaultKeywordsSettings());
  EXPECT_FALSE(GetMenuItemChecked(3));
  // Several getters have read the damaged file, and one message in all is expected.
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_NE(fMessages[0].find("not a settings store"), std::string::npos) << fMessages[0];
}

TEST_F(SettingsBindingTest, UnboundProcessKeepsSettingsToItself) {
  UnbindSharedSettings();
  // -1 cannot be mistaken for a tool, since 0 is a real tool number.
  EXPECT_EQ(SharingTool(), -1);
  EXPECT_EQ(GetKeywordsSettings(), DefaultKeywordsSettings());
  // Without a binding a set still works, and the same process can read it back.
  SetMenuItemChecked(1, true);
  EXPECT_TRUE(GetMenuItemChecked(1));
}

}  // namespace
}  // namespace corvane
