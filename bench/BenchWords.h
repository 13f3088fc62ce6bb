#pragma once
// Random English-like texts for generated sources, the same in every benchmark that scans.
#include <iterator>
#include <random>
#include <string>

namespace pd::bench {

inline const char* const kWords[] = {"Open",   "the",     "file",     "project", "could", "not",        "be",    "saved",
                                     "Select", "a",       "language", "column",  "row",   "dictionary", "print", "Delete",
                                     "all",    "strings", "in",       "this",    "table", "Translate",  "value", "server"};

inline std::string Words(std::mt19937& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += kWords[rng() % std::size(kWords)];
  }
  return s;
}

}  // namespace pd::bench
