// Seed keys of the counting trees.
#include "foundation/general_tree.h"

namespace corvane {

// Holds the seed keys in UTF-16 and 8-bit form and tests whether a word is one of them. Both tests
// share IsSeedFirst, so a change to the seeds has to reach both arrays and its switch alike.
const std::array<std::u16string_view, kSeedKeyCount> kSeedKeysUnicode = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z", u"p_8z", u"j_8z", u"t_8z"};

const std::array<std::string_view, kSeedKeyCount> kSeedKeysAnsi = {
    "M_8z", "F_8z", "S_8z", "C_8z", "U_8z", "\xC0_8z", "}_8z", "P_8z", "\xE0_8z", "J_8z",
    "T_8z", "m_8z", "f_8z", "s_8z", "c_8z", "u_8z", "p_8z", "j_8z", "t_8z"};

namespace {

// Every seed is one of these first characters followed by "_8z".
bool IsSeedFirst(char16_t c) {
  switch (c) {
    case u'M': case u'F': case u'S': case u'C': case u'U': case u'\u00C0': case u'}': case u'P': case u'\u00E0':
    case u'J': case u'T': case u'm': case u'f': case u's': case u'c': case u'u': case u'p': case u'j': case u't':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsASeedKey(std::u16string_view word) {
  // The length is tested first, which keeps the indexing in range.
  return word.size() == 4 && word[1] == u'_' && word[2] == u'8' && word[3] == u'z' && IsSeedFirst(word[0]);
}

bool IsASeedKeyAnsi(std::string_view word) {
  // The cast through unsigned char turns byte 0xC0 into 0x00C0. A signed char would widen to
  // 0xFFC0 and match no case.
  return word.size() == 4 && word[1] == '_' && word[2] == '8' && word[3] == 'z' &&
         IsSeedFirst(static_cast<char16_t>(static_cast<unsigned char>(word[0])));
}

}  // namespace corvane
