// Per-tool settings (lemma, match and stop lists, minimal processing, user filters, folders and
// files) and the suite's shared folders. A tool number outside 0..255 or a list kind outside 0..3
// gives the default and stores nothing.
#pragma once

#include "platform/runtime/lemmakinds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

bool GetFastMinimalProcessing(int32_t tool);
void SetFastMinimalProcessing(int32_t tool, bool on);

// Set when a tool has a new choice of texts (a concordance's texts read back, say).
bool GetNewChoiceOfTextFiles(int32_t tool);
void SetNewChoiceOfTextFiles(int32_t tool, bool chosen);

bool GetLemmaMatchStopWanted(int32_t tool, int32_t kind);
void SetLemmaMatchStopWanted(int32_t tool, int32_t kind, bool wanted);
std::string GetLemmaMatchStopFilename(int32_t tool, int32_t kind);
void SetLemmaMatchStopFilename(int32_t tool, int32_t kind, std::string_view filename);

// Lemma-list options: the low byte switches the list on.
inline constexpr int kLemmaListActiveShift = 0;
int32_t GetLemmaListSettings(int32_t tool);
void SetLemmaListSettings(int32_t tool, int32_t settings);
// Stop-list options: second byte continuous processing while counting, third byte the removed
// words leave the totals, top byte the list is switched on.
inline constexpr int kStopListContinuousShift = 8;
inline constexpr int kStopListSubtractShift = 16;
inline constexpr int kStopListActiveShift = 24;
int32_t GetStopListSettings(int32_t tool);
void SetStopListSettings(int32_t tool, int32_t settings);

// The user filter library of a tool ("WordlistChangeWord", "HandleConcordanceLine").
bool GetUseUserFilter(int32_t tool);
void SetUseUserFilter(int32_t tool, bool use);
std::string GetUserDLLFileName(int32_t tool);
void SetUserDLLFileName(int32_t tool, std::string_view filename);

// Folders and files of a tool.
std::string GetDefaultFolder(int32_t tool);  // the home folder until one is set
void SetDefaultFolder(int32_t tool, std::string_view folder);
std::string GetLastOpenedFolder(int32_t tool);  // empty until one is set
void SetLastOpenedFolder(int32_t tool, std::string_view folder);
std::string GetLastMainToolFileName(int32_t tool);
bool GetLastMainToolFileValue(int32_t tool);  // the value stored with the name
void SetLastMainToolFileName(int32_t tool, std::string_view filename, bool value = true);

// The chosen-texts file of a tool and the number of texts it holds.
struct TChosenTextFiles {
  std::string filename;
  int32_t count = 0;
};
TChosenTextFiles GetChosenTextFiles(int32_t tool);
void SetChosenTextFiles(int32_t tool, std::string_view filename, int32_t count);

// The temp folder of zip archives: by default $XDG_RUNTIME_DIR/corvane, else
// $XDG_CACHE_HOME/corvane/tmp, else ~/.cache/corvane/tmp.
std::string GetTempZipFolder();
void SetTempZipFolder(std::string_view folder);
// The user's read-write folder: by default $XDG_DATA_HOME/corvane, else ~/.local/share/corvane.
std::string GetUserReadWriteFolder();
void SetUserReadWriteFolder(std::string_view folder);

// ---- placement and last-used files
// How many instances of the tool are open (0 until set); a new main window is offset by it.
int32_t GetToolsOpen(int32_t tool);
void SetToolsOpen(int32_t tool, int32_t count);
// The monitor chosen for a main window when index + 1 monitors are present (0 until set: the
// primary one); indices 0..15, others answer 0 and store nothing.
int32_t GetDefaultMonitor(int32_t index);
void SetDefaultMonitor(int32_t index, int32_t monitor);
// A file remembered beside a tool's last main file (2 for the key-words tool, 23 for the word
// list's), by slot 0..255; empty until set.
std::string GetLastUsedFile(int32_t which);
void SetLastUsedFile(int32_t which, std::string_view filename);

}  // namespace corvane
