// The document link's defaults: the shared settings.
#include "wordlist/wordlist_document_link.h"

#include "foundation/cvbaseholder.h"
#include "platform/settings/recordcalls.h"

namespace corvane {

// Asked anew at each call, nothing is kept here; T_WholeWordlistHolder overrides this to answer
// with the settings stored in its own file.
TWordlist_settings_rec TWordListDocumentLink::DocumentWordlistSettings() const { return GetWordlistSettings(); }

uint8_t TWordListDocumentLink::DocumentTagTreatment() const {
  return GetTextSettings().Get(TTextsett_rec32::TagTreatment);
}

std::u16string TWordListDocumentLink::DocumentLanguageName() const {
  return GetTextSettings().Get(TTextsett_rec32::LanguageName);
}

int32_t TWordListDocumentLink::DocumentMaxTexts() const { return GetTextSettings().Get(TTextsett_rec32::MaxTexts); }

// dynamic_cast gives nullptr for a null holder as well as for one without a link, so both get the
// shared defaults.
TWordListDocumentLink& WordListDocumentLinkOf(TCVBaseHolder* holder) {
  // Lives until the program ends, unlike a document's link, which dies with its document.
  static TWordListDocumentLink shared;
  if (auto* link = dynamic_cast<TWordListDocumentLink*>(holder)) return *link;
  return shared;
}

}  // namespace corvane
