/* A word filter for the tests: rejects THE, makes CATS into CAT and DOG into HOUND. Built without
   its export when CORVANE_FILTER_WITHOUT_EXPORT is defined. */
#include <stdint.h>

static int same(const uint16_t* word, int32_t length, const char* ascii) {
  int32_t i = 0;
  for (; i < length && ascii[i] != 0; ++i)
    if (word[i] != (uint16_t)(unsigned char)ascii[i]) return 0;
  return i == length && ascii[i] == 0;
}

static int32_t put(const char* ascii, uint16_t* changed, int32_t capacity) {
  int32_t n = 0;
  for (; ascii[n] != 0; ++n) {
    if (n >= capacity) return -1;
    changed[n] = (uint16_t)(unsigned char)ascii[n];
  }
  return n;
}

#ifdef CORVANE_FILTER_WITHOUT_EXPORT
int32_t SomethingElse(const uint16_t* word, int32_t length, uint32_t locale, uint16_t* changed, int32_t capacity) {
#else
int32_t WordlistChangeWord(const uint16_t* word, int32_t length, uint32_t locale, uint16_t* changed, int32_t capacity) {
#endif
  (void)locale;
  if (same(word, length, "THE")) return -1;
  if (same(word, length, "CATS")) return put("CAT", changed, capacity);
  if (same(word, length, "DOG")) return put("HOUND", changed, capacity);
  if (same(word, length, "BIG")) return capacity + 1; /* more than there is room for */
  return 0;
}
