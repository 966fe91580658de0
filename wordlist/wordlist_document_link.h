// What a word list asks of the document that holds it. The word-list document implements it
// beside its holder base; a list whose holder does not falls back on the shared settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCVBaseHolder;
class TCVStatsList;

class TWordListDocumentLink {
public:
  virtual ~TWordListDocumentLink() = default;

  // The statistics of the document's texts; nullptr when there are none.
  virtual TCVStatsList* StatsListOfDocument() { return nullptr; }
  // Whether an index is open or made for the document.
  virtual bool DocumentHasIndexHandler() const { return false; }
  // The word-list settings in force (the shared ones unless the document keeps its own).
  virtual TWordlist_settings_rec DocumentWordlistSettings() const;
  // The tag treatment of the text settings (0 word only, 1 tag as prefix, 2 as suffix, 3 tags
  // only) and its change.
  virtual uint8_t DocumentTagTreatment() const;
  virtual void SetDocumentTagTreatment(uint8_t) {}
  // The language name and the most texts a word may occur in, from the text settings.
  virtual std::u16string DocumentLanguageName() const;
  virtual int32_t DocumentMaxTexts() const;
  virtual bool DocumentUsesStoplist() const { return false; }
  virtual bool DocumentUsesLemmalist() const { return false; }
  virtual int32_t DocumentRelativeEntropyBasis() const { return 0; }
  // Appends a line to the document's notes.
  virtual void AddDocumentNote(std::u16string_view) {}
};

// The link of a holder: the holder itself when it implements one, else a link on the shared
// settings.
TWordListDocumentLink& WordListDocumentLinkOf(TCVBaseHolder* holder);

}  // namespace corvane
