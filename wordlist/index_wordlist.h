// The word list of an index: its types as the rows of a word list, and the opening of an index
// into a word-list document.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/index_handler.h"

namespace corvane {

class T_WholeWordlistHolder;

// Adds one row per type of the tree, in the tree's order, with its frequency and number of texts
// (a type in the tool's stop list left out when uses_stoplist); the list keeps the cluster
// settings. True.
bool LoadedIndexData(TCVWordList& list, TTypeIndexTree& types, const TWordClusterSettingsRec& cluster_settings,
                     bool uses_stoplist, int32_t tool = kToolWordList);

// Opens the index read-only on the document's statistics list and fills the document's index
// word list from it: the document becomes one of list type 23 with the index's text settings,
// file name, notes and headings, its index word list sorted alphabetically and unmodified. The
// handler goes to `handler`, which must outlive the document's use of it. False, with the reason
// in error and the document as it was, when the index cannot be opened.
bool OpenAnIndexAndLoadWords(T_WholeWordlistHolder& document, const std::string& filename,
                             std::unique_ptr<TIndexHandler>& handler, std::string& error);

}  // namespace corvane
