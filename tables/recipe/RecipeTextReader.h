#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Reading recipe files that other programs wrote: any size, any of the three line ends, and
// one of three encodings chosen once per file.
//
// The encoding rule: a file whose bytes are all valid UTF-8 is UTF-8 (a byte-order mark is
// dropped). Otherwise each byte of 0x80 and above is decoded both as code page 437 (what DOS
// recipe programs, Meal-Master among them, wrote) and as Windows-1252 (what Windows programs
// wrote), and each reading scores one point for every byte that becomes a character recipes
// hold: a Latin letter, a vulgar fraction, the degree sign, or typographic punctuation
// (quotes, dashes, ellipsis, bullet, currency); a letter straight after a number (or after a
// number and one blank) scores nothing, as no word starts there but "350°F" does. The reading
// with more points wins. A tie goes to code page 437 when the file names Meal-Master (a DOS
// program: "Meal-Master" or the "MMMMM" of its recipe lines), else to Windows-1252, the
// encoding of the program's own older files. Box-drawing and Greek characters score nothing,
// which is what tells "½" and "°" of a DOS file (0xAB, 0xF8) from the "«" and "ø" that
// Windows-1252 would make of them; a lone 0xE1 in a Meal-Master file is its "ß", not "á".

namespace cw::recipetext {

enum class Encoding { Utf8, Cp437, Windows1252 };

// Fed the file's bytes in pieces of any size, tells the encoding by the rule above.
class EncodingSniffer {
public:
    void feed(QByteArrayView bytes);
    Encoding result() const;

private:
    bool m_validUtf8 = true;
    int m_pendingContinuation = 0;   // continuation bytes still owed by a UTF-8 sequence
    unsigned m_sequenceLead = 0;     // the lead byte of that sequence
    int m_sequenceIndex = 0;
    qint64 m_cp437Points = 0;
    qint64 m_cp1252Points = 0;
    unsigned char m_previous = 0;         // the two bytes before the one being read
    unsigned char m_beforePrevious = 0;
    int m_mRun = 0;                       // "M" bytes in a row
    int m_nameMatched = 0;                // characters of "Meal-Master" matched so far
    bool m_namesMealMaster = false;
};

Encoding DetectEncoding(QByteArrayView bytes);
QString Decode(QByteArrayView bytes, Encoding encoding);
QString EncodingName(Encoding encoding);

// Cuts bytes into lines at CR LF, LF or a lone CR, also when a CR LF pair is split between two
// pieces. A last line without a line end is a line; a final line end makes no empty last line.
class LineSplitter {
public:
    using LineSink = std::function<void(const QByteArray& line)>;
    void feed(QByteArrayView bytes, const LineSink& sink);
    void finish(const LineSink& sink);

private:
    QByteArray m_partial;
    bool m_afterCr = false;   // the previous piece ended in CR: a leading LF belongs to it
    bool m_pendingLine = false;
};

// Every line of `bytes`, decoded by the rule above; the sink gets the line and its number from 1.
using TextLineSink = std::function<bool(const QString& line, int lineNumber)>;
void ForEachLine(QByteArrayView bytes, const TextLineSink& sink);

// The same for a file, read twice in pieces (once to choose the encoding, once for the lines),
// so a file of any size needs no more memory than its longest line. The sink answers false to
// stop. False with `error` set when the file cannot be read.
bool ForEachFileLine(const QString& path, const TextLineSink& sink, QString* error = nullptr,
                     Encoding* encoding = nullptr);

} // namespace cw::recipetext
