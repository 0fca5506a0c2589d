#include "tables/recipe/RecipeTextReader.h"

#include <QFile>

namespace cw::recipetext {
namespace {

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Windows-1252, bytes 0x80 to 0x9F; the five unused bytes keep their Latin-1 value, and 0xA0
// to 0xFF are Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t cp437(unsigned char b) { return b < 0x80 ? char16_t(b) : kCp437High[b - 0x80]; }
char16_t cp1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b); }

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

QByteArrayView withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

} // namespace

void EncodingSniffer::feed(QByteArrayView bytes)
{
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            if (m_pendingContinuation > 0)
                m_validUtf8 = false, m_pendingContinuation = 0;
            continue;
        }
        if (recipeCharacter(cp437(b)))
            ++m_cp437Points;
        if (recipeCharacter(cp1252(b)))
            ++m_cp1252Points;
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
        if (b >= 0xC2 && b <= 0xDF) m_pendingContinuation = 1;
        else if (b >= 0xE0 && b <= 0xEF) m_pendingContinuation = 2;
        else if (b >= 0xF0 && b <= 0xF4) m_pendingContinuation = 3;
        else m_validUtf8 = false;
    }
}

Encoding EncodingSniffer::result() const
{
    if (m_validUtf8 && m_pendingContinuation == 0)
        return Encoding::Utf8;
    return m_cp437Points > m_cp1252Points ? Encoding::Cp437 : Encoding::Windows1252;
}

Encoding DetectEncoding(QByteArrayView bytes)
{
    EncodingSniffer sniffer;
    sniffer.feed(bytes);
    return sniffer.result();
}

QString Decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(withoutBom(bytes));
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += QChar(encoding == Encoding::Cp437 ? cp437(b) : cp1252(b));
    }
    return out;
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
    if (m_afterCr && !bytes.isEmpty() && bytes.front() == '\n')
        start = 1;
    m_afterCr = false;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        m_partial.append(bytes.sliced(start, i - start));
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
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    splitter.finish(each);
    return true;
}

} // namespace cw::recipetext
