#pragma once
// The web downloader's order of modules, oldest first: a shell sort with
// halving gaps. Items of which neither goes before the other end in the
// order this procedure gives them, not in the order they came: the module
// list and the distribution table depend on that order exactly, so both
// sort with this one procedure.

#include <cstddef>
#include <utility>
#include <vector>

namespace downloader_web {

// goesBefore(b, a): whether b goes before a.
template <class Item, class GoesBefore>
void ShellSort(std::vector<Item>& items, GoesBefore goesBefore) {
  const std::size_t count = items.size();
  for (std::size_t gap = count / 2; gap > 0; gap /= 2) {
    for (std::size_t i = gap; i < count; ++i) {
      for (std::size_t j = i - gap;; j -= gap) {
        if (!goesBefore(items[j + gap], items[j])) break;
        std::swap(items[j], items[j + gap]);
        if (j < gap) break;
      }
    }
  }
}

}  // namespace downloader_web
