// The dead keys of the edits.
#include "toolwindow/deadcharlist.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <vector>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

// The default dead characters and the combining marks they stand for.
struct TDefaultDead {
  char32_t dead;
  char32_t combining;
};
constexpr TDefaultDead kDefaultDeads[] = {
    {U'\u00B4', U'\u0301'},  // acute
    {U'`', U'\u0300'},       // grave
    {U'^', U'\u0302'},       // circumflex
    {U'\u00A8', U'\u0308'},  // diaeresis
    {U'~', U'\u0303'},       // tilde
};

QString FromUcs4(char32_t c) { return QString::fromUcs4(&c, 1); }

// A field of the file form: the character itself, or U+XXXX for one that would read otherwise
// (a blank, a control character, "#" that starts a comment).
QString FieldOf(char32_t c) {
  const QString s = FromUcs4(c);
  // LoadFromFile trims lines, splits them at blanks and skips those that start with "#", so such
  // characters are written as numbers: "#" becomes U+0023 and a blank U+0020.
  if (c == U'#' || c <= 0x20 || (c >= 0x7F && c <= 0xA0) || s.trimmed().isEmpty())
    return QStringLiteral("U+%1").arg(static_cast<uint32_t>(c), 4, 16, QChar(u'0')).toUpper();
  return s;
}

// One character from a field: itself, or U+XXXX (up to U+10FFFF).
bool CharOfField(const QString& field, char32_t& c) {
  const QList<uint> cps = field.toUcs4();
  // Counts code points, so a character above U+FFFF, two UTF-16 units long, is still one. A lone
  // "U" or "+" is taken as itself here.
  if (cps.size() == 1) {
    c = static_cast<char32_t>(cps.front());
    return true;
  }
  // "U+" with one to six digits makes 3 to 8 characters.
  if (field.size() < 3 || field.size() > 8 || !field.startsWith(QStringLiteral("U+"), Qt::CaseInsensitive)) return false;
  bool ok = false;
  const uint v = field.mid(2).toUInt(&ok, 16);
  // D800 to DFFF are halves of UTF-16 pairs and not characters on their own.
  if (!ok || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  c = static_cast<char32_t>(v);
  return true;
}

}  // namespace

std::optional<char32_t> TDeadCharList::Compose(char32_t dead, char32_t base) const {
  // Looked up first, which is how a user's entry overrides a default.
  if (const auto it = fCustom.find({dead, base}); it != fCustom.end()) return it->second;
  for (const TDefaultDead& d : kDefaultDeads) {
    if (d.dead != dead) continue;
    // Normalization form C joins base and mark where Unicode has one character for them: "e" with
    // the acute gives U+00E9, while "x" with it stays two code points and yields nothing.
    const QList<uint> composed = (FromUcs4(base) + FromUcs4(d.combining)).normalized(QString::NormalizationForm_C).toUcs4();
    if (composed.size() == 1) return static_cast<char32_t>(composed.front());
  }
  return std::nullopt;
}

bool TDeadCharList::IsDeadChar(char32_t c) const {
  for (const TDefaultDead& d : kDefaultDeads)
    if (d.dead == c) return true;
  // The map is keyed by pairs, so finding a dead character alone takes a walk through the entries.
  for (const auto& [key, composed] : fCustom)
    if (key.first == c) return true;
  return false;
}

void TDeadCharList::Add(char32_t dead, char32_t base, char32_t composed) { fCustom[{dead, base}] = composed; }

TStatus TDeadCharList::LoadFromFile(const std::string& path) {
  const auto fail = [&](const std::string& why) {
    return TStatus::Fail("Cannot read the dead keys of \"" + path + "\": " + why + ".");
  };
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString().toStdString());
  if (f.size() > kMaxFileBytes) return fail("the file is larger than 1 MB");
  // Asks for one byte beyond the limit, so a file that grew after the size check is still noticed.
  const QByteArray bytes = f.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) return fail("the file is larger than 1 MB");
  const QStringConverter::Encoding encoding =
      QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
  QStringDecoder decode(encoding);
  const QString text = decode(bytes);
  if (decode.hasError()) return fail("it is not a UTF-8 or UTF-16 text");
  // Collected apart and moved into fCustom only after the last line, so a refused line cannot
  // leave half a list.
  std::map<std::pair<char32_t, char32_t>, char32_t> read;
  const QStringList lines = text.split(u'\n');
  for (qsizetype n = 0; n < lines.size(); ++n) {
    // Trimming also removes the carriage return that a CR LF line end leaves after the split.
    QString line = lines[n].trimmed();
    if (n == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList fields = line.split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    std::vector<char32_t> chars;
    bool single = fields.size() == 3;
    for (const QString& field : fields) {
      char32_t c = 0;
      if (CharOfField(field, c)) chars.push_back(c);
      else single = false;
    }
    // Past this test chars holds exactly three items, which the indexing below relies on.
    if (!single) return fail("line " + std::to_string(n + 1) + " is not three characters separated by blanks");
    // When a pair occurs twice, the later line wins.
    read[{chars[0], chars[1]}] = chars[2];
  }
  fCustom = std::move(read);
  return {};
}

TStatus TDeadCharList::SaveToFile(const std::string& path) const {
  QString text;
  // Entries come out in the map's order, by dead and then base character, not as they were added.
  // The defaults are not written.
  for (const auto& [key, composed] : fCustom)
    text += FieldOf(key.first) + u'\t' + FieldOf(key.second) + u'\t' + FieldOf(composed) + u'\n';
  const QByteArray bytes = text.toUtf8();
  return AtomicWriteFile(path, bytes.constData(), static_cast<size_t>(bytes.size()));
}

TDeadCharList& GlobalDeadCharList() {
  // Created at the first call and shared from then on.
  static TDeadCharList list;
  return list;
}

}  // namespace corvane
