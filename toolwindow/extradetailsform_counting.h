// The details window's counting of words in one text, apart from the viewer's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

class TTextTagHandler;

// The frequency of each word that the text holds, in the order of words; nothing when the text
// is missing or cannot be read into a word list.
std::optional<std::vector<std::pair<std::u16string, int64_t>>> WordFrequenciesInText(
    const std::string& name, const std::vector<std::u16string>& words, TTextTagHandler* tags);

}  // namespace corvane
