// The section and media tags found in a text, with the file byte positions where they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct TSectionStart {
  std::u16string tag;
  int64_t position = 0;  // file byte offset

  friend bool operator==(const TSectionStart&, const TSectionStart&) = default;
};

class TSectionStartsList {
public:
  void Add(std::u16string tag, int64_t position) { fItems.push_back({std::move(tag), position}); }
  void Clear() { fItems.clear(); }
  size_t Count() const { return fItems.size(); }
  const TSectionStart& operator[](size_t i) const { return fItems[i]; }
  const std::vector<TSectionStart>& Items() const { return fItems; }

  // By position; equal positions keep the order in which they were found.
  void SortSectionTags();

private:
  std::vector<TSectionStart> fItems;
};

}  // namespace corvane
