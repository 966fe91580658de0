// A settings store that lives in this process only: for tests, and for a process not yet bound.
#pragma once

#include <map>
#include <mutex>

#include "platform/settings/settingsstore.h"

namespace corvane {

class TMemorySettingsStore : public TSettingsStore {
public:
  std::optional<TSettingsBytes> Get(std::string_view key) override;
  TStatus Update(std::string_view key, const TChange& change) override;
  TStatus Clear() override;
  std::vector<std::string> Keys() override;

private:
  std::mutex fMutex;
  std::map<std::string, TSettingsBytes, std::less<>> fEntries;
};

}  // namespace corvane
