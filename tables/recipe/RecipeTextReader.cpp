/*
 * Turns the raw bytes of a recipe file into numbered lines of text. A first pass feeds the bytes
 * to the sniffer, which settles one encoding for all of them; a second pass cuts the bytes into
 * lines and decodes each line by itself. Cutting before decoding works because CR and LF are the
 * same single bytes in all three encodings and never occur inside a UTF-8 sequence. Both classes
 * carry their state from one piece to the next, so a piece may end anywhere, and the splitter's
 * finish must follow the last feed.
 */
#include "tables/recipe/RecipeTextReader.h"

#include "lib/CodePage.h"

#include <QFile>

namespace cw::recipetext {
namespace {

char16_t cp437(unsigned char b) { return codepage::FromCp437(b).unicode(); }
char16_t cp1252(unsigned char b) { return codepage::FromCp1252(b).unicode(); }

// The switch lists the marks that are not letters; accented letters pass by the script test at the
// end. Greek letters of code page 437 are letters too, but fail that test.
bool recipeCharacter(char16_t c)
{
    switch (c) {
    case 0x00BC: case 0x00BD: case 0x00BE: case 0x00B0:                      // ¼ ½ ¾ °
    case 0x2018: case 0x2019: case 0x201C: case 0x201D:                      // quotes
    case 0x2013: case 0x2014: case 0x2026: case 0x2022:                      // dashes, ellipsis, bullet
    case 0x20AC: case 0x00A3: case 0x00A2:                                   // € £ ¢
        return true;
    default:
        break;
    }
    const QChar ch(c);
    return ch.isLetter() && ch.script() == QChar::Script_Latin;
}

bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }

QByteArrayView withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

} // namespace

void EncodingSniffer::feed(QByteArrayView bytes)
{
    static constexpr char kMealMaster[] = "Meal-Master";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Worked out before the two remembered bytes move on, as it needs the bytes before this
        // one. In "350 \xF8" the previous byte is the blank and the one before it the 0.
        const bool afterNumber = isDigit(m_previous) || (m_previous == ' ' && isDigit(m_beforePrevious));
        m_beforePrevious = m_previous;
        m_previous = b;
        m_mRun = b == 'M' ? m_mRun + 1 : 0;
        // A mismatch on an "M" restarts at 1, not 0, because that byte may begin the name:
        // "MMeal-Master" is still found.
        if (b == static_cast<unsigned char>(kMealMaster[m_nameMatched]))
            ++m_nameMatched;
        else
            m_nameMatched = b == 'M' ? 1 : 0;
        // sizeof counts the closing zero, so the name is complete at 11 matched characters. The
        // flag is never cleared, so one mention anywhere in the file is enough.
        if (m_mRun >= 5 || m_nameMatched == int(sizeof kMealMaster) - 1) {
            m_namesMealMaster = true;
            m_nameMatched = 0;
        }
        // ASCII bytes score for neither reading, but one that comes while continuation bytes are
        // owed breaks the sequence and rules out UTF-8.
        if (b < 0x80) {
            if (m_pendingContinuation > 0)
                m_validUtf8 = false, m_pendingContinuation = 0;
            continue;
        }
        // A letter straight after a number is no word ("350\xF8F" is 350 degrees, not "350oF"),
        // so it scores for neither reading; a degree sign or a fraction there does.
        if (recipeCharacter(cp437(b)) && !(afterNumber && QChar(cp437(b)).isLetter()))
            ++m_cp437Points;
        if (recipeCharacter(cp1252(b)) && !(afterNumber && QChar(cp1252(b)).isLetter()))
            ++m_cp1252Points;
        // The points are counted above this test, even while the bytes still look like UTF-8: the
        // first invalid byte may come at the very end, and the earlier ones must have scored by
        // then.
        if (!m_validUtf8)
            continue;
        if (m_pendingContinuation > 0) {
            bool ok = b >= 0x80 && b <= 0xBF;
            if (ok && m_sequenceIndex == 1) {
                // Second byte limits that rule out overlong forms, surrogates and code points above U+10FFFF.
                if (m_sequenceLead == 0xE0) ok = b >= 0xA0;
                else if (m_sequenceLead == 0xED) ok = b <= 0x9F;
                else if (m_sequenceLead == 0xF0) ok = b >= 0x90;
                else if (m_sequenceLead == 0xF4) ok = b <= 0x8F;
            }
            if (!ok) {
                m_validUtf8 = false;
                continue;
            }
            --m_pendingContinuation;
            ++m_sequenceIndex;
            continue;
        }
        m_sequenceLead = b;
        m_sequenceIndex = 1;
        // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above would pass U+10FFFF,
        // so these and a stray continuation byte rule out UTF-8.
        if (b >= 0xC2 && b <= 0xDF) m_pendingContinuation = 1;
        else if (b >= 0xE0 && b <= 0xEF) m_pendingContinuation = 2;
        else if (b >= 0xF0 && b <= 0xF4) m_pendingContinuation = 3;
        else m_validUtf8 = false;
    }
}

Encoding EncodingSniffer::result() const
{
    // Bytes that end inside a sequence are not valid UTF-8, hence the second test. Empty and pure
    // ASCII input passes both.
    if (m_validUtf8 && m_pendingContinuation == 0)
        return Encoding::Utf8;
    if (m_cp437Points != m_cp1252Points)
        return m_cp437Points > m_cp1252Points ? Encoding::Cp437 : Encoding::Windows1252;
    return m_namesMealMaster ? Encoding::Cp437 : Encoding::Windows1252;
}

Encoding DetectEncoding(QByteArrayView bytes)
{
    EncodingSniffer sniffer;
    sniffer.feed(bytes);
    return sniffer.result();
}

QString Decode(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return QString::fromUtf8(withoutBom(bytes));
    case Encoding::Cp437: return codepage::DecodeCp437(bytes);
    case Encoding::Windows1252: return codepage::DecodeCp1252(bytes);
    }
    return QString();
}

QString EncodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Cp437: return QStringLiteral("code page 437");
    case Encoding::Windows1252: return QStringLiteral("Windows-1252");
    }
    return QString();
}

void LineSplitter::feed(QByteArrayView bytes, const LineSink& sink)
{
    qsizetype start = 0;
    // The CR at the end of the previous piece has already given its line, so this LF would make a
    // false empty one.
    if (m_afterCr && !bytes.isEmpty() && bytes.front() == '\n')
        start = 1;
    m_afterCr = false;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        m_partial.append(bytes.sliced(start, i - start));
        // The sink gets the splitter's own buffer, which is emptied right after the call, so it
        // must copy what it keeps.
        sink(m_partial);
        m_partial.clear();
        m_pendingLine = false;
        if (c == '\r') {
            if (i + 1 < bytes.size()) {
                if (bytes[i + 1] == '\n')
                    ++i;
            } else {
                m_afterCr = true;
            }
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        m_partial.append(bytes.sliced(start));
        m_pendingLine = true;
    }
}

void LineSplitter::finish(const LineSink& sink)
{
    // The flag is set only by bytes after the last line end: "a\nb" gives "b" here, "a\n" gives
    // nothing.
    if (m_pendingLine)
        sink(m_partial);
    m_partial.clear();
    m_pendingLine = false;
    m_afterCr = false;
}

void ForEachLine(QByteArrayView bytes, const TextLineSink& sink)
{
    const Encoding encoding = DetectEncoding(bytes);
    LineSplitter splitter;
    int number = 0;
    bool go = true;
    const LineSplitter::LineSink each = [&](const QByteArray& line) {
        if (go)
            go = sink(Decode(line, encoding), ++number);
    };
    splitter.feed(bytes, each);
    splitter.finish(each);
}

bool ForEachFileLine(const QString& path, const TextLineSink& sink, QString* error, Encoding* encodingOut)
{
    constexpr qint64 kPiece = 1 << 16;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    EncodingSniffer sniffer;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        sniffer.feed(piece);
    }
    // The second pass starts again from the first byte, so the file must allow seeking.
    if (file.error() != QFileDevice::NoError || !file.seek(0)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const Encoding encoding = sniffer.result();
    if (encodingOut)
        *encodingOut = encoding;
    LineSplitter splitter;
    int number = 0;
    bool go = true;
    const LineSplitter::LineSink each = [&](const QByteArray& line) {
        if (go)
            go = sink(Decode(line, encoding), ++number);
    };
    while (go && !file.atEnd()) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        splitter.feed(piece, each);
    }
    // Lines handed out before a read error are not taken back; the caller has to deal with them.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // After the sink has stopped the reading this hands out nothing, as "go" is false. Stopping
    // early is no error, so the answer is still true.
    splitter.finish(each);
    return true;
}

} // namespace cw::recipetext
