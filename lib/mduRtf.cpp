/*
 * Converts between RTF text and QTextDocument in both directions. Reading goes through Reader,
 * which parses the text into paragraphs of equally formatted runs and then builds a document or
 * plain text from them. Writing walks the document's blocks and fragments, gathers the fonts and
 * colours they use, and puts the header in front at the end. Text that does not start as RTF is
 * taken as plain text, so notes of both kinds can be passed in.
 */
#include "lib/mduRtf.h"

#include "lib/CodePage.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <optional>

namespace cw::mduRtf {
namespace {

// What the characters of the current group are used for. Font names and colour entries fill
// tables, Numbering is searched for a bullet mark, and Skip drops everything.
enum class Destination { Text, FontTable, ColourTable, Skip, Numbering };

// The settings a group can change. Reader copies the top one at "{" and drops the copy at "}", so
// a change inside a group ends with it; the destination is inherited the same way by nested
// groups.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1;        // font table number; -1 uses the document's default font
    int halfPoints = -1;  // -1 leaves the document's size
    int colour = 0;       // colour table index; 0 is the automatic colour
    int unicodeSkip = 1;  // fallback characters that follow a \uN
    Destination destination = Destination::Text;

    // Leaves out the hidden flag, the fallback count and the destination: they decide whether a
    // character is stored, not how it looks, so a change in them need not split a run.
    bool sameLook(const CharState& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike
            && font == o.font && halfPoints == o.halfPoints && colour == o.colour;
    }
};

// Paragraph settings are held once in the reader and not on the group stack, because the inner \pn
// group sets the bullet for the paragraph around it.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bullet = false;
};

struct Run {
    QString text;
    CharState look;
};

// The terminated flag separates a paragraph closed by \par from the one still open when the input
// ends.
struct Paragraph {
    ParaState props;
    QList<Run> runs;
    bool terminated = false;
};

// Call parse() once, then closeOpenParagraph() before build(). plainText() uses no paragraph
// properties, so it can follow parse() directly. The RTF string is held by reference and must
// outlive the reader.
class Reader {
public:
    explicit Reader(const QString& rtf) : m_in(rtf) {}

    void parse()
    {
        // One paragraph and one state must exist before the first character, since the handlers
        // below take back() of both lists without a check.
        m_paragraphs.append(Paragraph{});
        m_stack.append(CharState{});
        while (m_pos < m_in.size() && !m_stack.isEmpty()) {
            const QChar c = m_in[m_pos++];
            if (c == u'{') {
                m_stack.append(m_stack.back());
                m_pendingSkip = 0;
            } else if (c == u'}') {
                // A "}" without a partner can empty the stack; the loop condition then ends the
                // reading before state() is used again.
                m_stack.removeLast();
                m_pendingSkip = 0;
                m_ignorableNext = false;
            } else if (c == u'\\') {
                controlSequence();
            } else if (c == u'\r' || c == u'\n') {
                // Bare line breaks only lay out the RTF source; paragraph ends come from control
                // words.
                continue;
            } else {
                character(c);
            }
        }
        // Every paragraph a rich text box writes ends with \par, which leaves an empty,
        // unterminated paragraph behind it; that one is not part of the text.
        if (m_paragraphs.size() > 1 && !m_paragraphs.back().terminated && m_paragraphs.back().runs.isEmpty())
            m_paragraphs.removeLast();
    }

    void build(QTextDocument& document) const
    {
        document.clear();
        QTextCursor cursor(&document);
        QTextList* list = nullptr;
        bool first = true;
        // A cleared document still has one empty block. The first paragraph fills it, and later
        // ones insert their own; inserting for the first as well would leave an empty line on top.
        for (const Paragraph& p : m_paragraphs) {
            if (!first)
                cursor.insertBlock();
            first = false;
            // A new block takes over the format of the block before it, so each paragraph sets its
            // own or a centred one would centre those that follow.
            QTextBlockFormat blockFormat;
            blockFormat.setAlignment(p.props.alignment);
            cursor.setBlockFormat(blockFormat);
            if (p.props.bullet) {
                if (list)
                    list->add(cursor.block());
                else
                    list = cursor.createList(QTextListFormat::ListDisc);
            } else {
                // Neighbouring bulleted paragraphs share one list; a plain paragraph between them
                // makes the next bullet start a new one.
                list = nullptr;
            }
            for (const Run& r : p.runs)
                cursor.insertText(r.text, charFormat(r.look));
        }
    }

    QString plainText() const
    {
        QStringList lines;
        for (const Paragraph& p : m_paragraphs) {
            QString line;
            for (const Run& r : p.runs)
                line += r.text;
            // A forced line break was stored as a line separator; here it becomes the same line
            // feed that parts paragraphs.
            line.replace(QChar(QChar::LineSeparator), u'\n');
            lines.append(line);
        }
        return lines.join(u'\n');
    }

private:
    CharState& state() { return m_stack.back(); }

    QTextCharFormat charFormat(const CharState& look) const
    {
        QTextCharFormat f;
        f.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(look.italic);
        f.setFontUnderline(look.underline);
        f.setFontStrikeOut(look.strike);
        // A run without a font of its own falls back to the \deff number. A number that the font
        // table does not name leaves the family unset, so the document's default applies.
        const int fontNumber = look.font >= 0 ? look.font : m_defaultFont;
        if (m_fonts.contains(fontNumber) && !m_fonts.value(fontNumber).isEmpty())
            f.setFontFamilies(QStringList{m_fonts.value(fontNumber)});
        // RTF counts sizes in half points: \fs24 is 12 points.
        if (look.halfPoints > 0)
            f.setFontPointSize(look.halfPoints / 2.0);
        // Index 0, an index past the table and an entry without components all leave the text in
        // the automatic colour.
        if (look.colour > 0 && look.colour < m_colours.size() && m_colours[look.colour])
            f.setForeground(*m_colours[look.colour]);
        return f;
    }

    // Reads what follows a backslash. A character other than an ASCII letter is a one-character
    // symbol; otherwise letters, an optional signed number and one optional blank form a control
    // word, so "\fs24 x" gives the word fs, the parameter 24 and the text x.
    void controlSequence()
    {
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in[m_pos];
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && m_in[m_pos].unicode() < 0x80 && m_in[m_pos].isLetter())
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        std::optional<int> parameter;
        qsizetype numberStart = m_pos;
        if (m_pos < m_in.size() && m_in[m_pos] == u'-')
            ++m_pos;
        while (m_pos < m_in.size() && m_in[m_pos].isDigit() && m_in[m_pos].unicode() < 0x80)
            ++m_pos;
        if (m_pos > numberStart && !(m_pos == numberStart + 1 && m_in[numberStart] == u'-')) {
            bool ok = false;
            const long long value = m_in.mid(numberStart, m_pos - numberStart).toLongLong(&ok);
            if (ok)
                parameter = static_cast<int>(qBound<long long>(-1000000000LL, value, 1000000000LL));
        } else {
            // A minus sign without digits is not a parameter, so the position goes back and it is
            // read as text.
            m_pos = numberStart;
        }
        // One blank ends the control word and belongs to it; further blanks are text.
        if (m_pos < m_in.size() && m_in[m_pos] == u' ')
            ++m_pos;
        controlWord(word, parameter);
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
        case u'\'': {
            int byte = 0;
            // Two hex digits must follow: \'e9 gives é. A pair that is not hex is passed over, and
            // a sequence cut off by the end of the input ends the reading.
            if (m_pos + 2 <= m_in.size()) {
                bool ok = false;
                byte = m_in.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (!ok)
                    return;
            } else {
                m_pos = m_in.size();
                return;
            }
            character(codepage::FromCp1252(static_cast<unsigned char>(byte)));
            return;
        }
        case u'{':
        case u'}':
        case u'\\':
            character(c);
            return;
        case u'~':
            character(QChar(0x00A0));
            return;
        case u'_':
            character(QChar(0x2011));
            return;
        case u'-':
            // An optional hyphen shows nothing, but still counts as a fallback character.
            if (m_pendingSkip > 0)
                --m_pendingSkip;
            return;
        case u'*':
            // Marks the next control word as one that may be ignored; controlWord() uses up the
            // mark.
            m_ignorableNext = true;
            return;
        case u'\r':
        case u'\n':
            controlWord(QStringLiteral("par"), std::nullopt);
            return;
        default:
            return;
        }
    }

    void controlWord(const QString& word, std::optional<int> parameter)
    {
        CharState& s = state();
        // Taken and cleared before any return, so the mark reaches no further than the word
        // directly after \*.
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;

        // Must come before the test for a skipped group, because picture data usually sits in one:
        // its raw bytes may contain braces, which would upset the group stack.
        if (word == u"bin") {
            // Binary picture data; its bytes must not be read as text.
            m_pos = qMin(m_in.size(), m_pos + qMax(0, parameter.value_or(0)));
            return;
        }
        if (s.destination == Destination::Skip)
            return;

        if (word == u"fonttbl") { s.destination = Destination::FontTable; return; }
        if (word == u"colortbl") { s.destination = Destination::ColourTable; m_colourPending = {}; return; }
        // Bullet groups are written as {\*\pn ...}, so \pn has to be recognised before the test
        // below that skips words marked as ignorable.
        if (word == u"pn") { s.destination = Destination::Numbering; return; }
        // Groups whose content is not body text. \pntext and \listtext hold the bullet spelled out
        // for readers without list support; reading them would show the bullet twice.
        static const QStringList skipped = {
            QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
            QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"),
            QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"), QStringLiteral("footerf"),
            QStringLiteral("footnote"), QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
            QStringLiteral("pntext"), QStringLiteral("listtext"), QStringLiteral("pntxta"), QStringLiteral("pntxtb"),
            QStringLiteral("fldinst"), QStringLiteral("themedata"), QStringLiteral("colorschememapping"),
            QStringLiteral("datastore"), QStringLiteral("latentstyles"), QStringLiteral("xmlnstbl"),
            QStringLiteral("revtbl"), QStringLiteral("rsidtbl"), QStringLiteral("generator"), QStringLiteral("filetbl")};
        if (ignorable || skipped.contains(word)) {
            s.destination = Destination::Skip;
            return;
        }

        const int p = parameter.value_or(1);
        // A switch without a number or with a non-zero one turns the property on, and 0 turns it
        // off: \b and \b1 start bold, \b0 ends it.
        const bool on = !parameter || *parameter != 0;

        if (s.destination == Destination::FontTable) {
            // Inside the table \f names the entry being defined; character() collects the font
            // name up to the ";" and stores it under this number.
            if (word == u"f")
                m_fontNumber = p;
            return;
        }
        if (s.destination == Destination::ColourTable) {
            if (word == u"red") m_colourPending.r = qBound(0, p, 255), m_colourPending.any = true;
            else if (word == u"green") m_colourPending.g = qBound(0, p, 255), m_colourPending.any = true;
            else if (word == u"blue") m_colourPending.b = qBound(0, p, 255), m_colourPending.any = true;
            return;
        }
        if (s.destination == Destination::Numbering) {
            if (word == u"pnlvlblt" || word == u"pnlvlbody" || word == u"pnlvlcont")
                m_para.bullet = true;
            return;
        }

        // A row's end closes the paragraph and \cell gives a tab, so a table row is read as one
        // line with a tab after each cell.
        if (word == u"par" || word == u"row" || word == u"sect") {
            endParagraph();
        } else if (word == u"line") {
            character(QChar(QChar::LineSeparator));
        } else if (word == u"tab" || word == u"cell") {
            character(u'\t');
        } else if (word == u"pard") {
            m_para = ParaState{};
        } else if (word == u"ql") {
            m_para.alignment = Qt::AlignLeft;
        } else if (word == u"qc") {
            m_para.alignment = Qt::AlignHCenter;
        } else if (word == u"qr") {
            m_para.alignment = Qt::AlignRight;
        } else if (word == u"qj") {
            m_para.alignment = Qt::AlignJustify;
        } else if (word == u"ls") {
            // The list tables are skipped, so membership of a numbered list also shows as a
            // bullet.
            if (p > 0)
                m_para.bullet = true;
        } else if (word == u"plain") {
            // \plain resets the look, but the fallback count and the destination are not
            // formatting and must survive it.
            const CharState keep = s;
            s = CharState{};
            s.unicodeSkip = keep.unicodeSkip;
            s.destination = keep.destination;
        } else if (word == u"b") {
            s.bold = on;
        } else if (word == u"i") {
            s.italic = on;
        } else if (word == u"ul" || word == u"ulw" || word == u"uld" || word == u"uldb" || word == u"ulth"
                   || word == u"uldash" || word == u"ulwave" || word == u"uldashd" || word == u"uldashdd") {
            s.underline = on;
        } else if (word == u"ulnone") {
            s.underline = false;
        } else if (word == u"strike" || word == u"striked") {
            s.strike = on;
        } else if (word == u"v") {
            s.hidden = on;
        } else if (word == u"f") {
            s.font = p;
        } else if (word == u"fs") {
            s.halfPoints = p > 0 ? p : -1;
        } else if (word == u"cf") {
            s.colour = qMax(0, p);
        } else if (word == u"deff") {
            m_defaultFont = p;
        } else if (word == u"uc") {
            s.unicodeSkip = qMax(0, p);
        } else if (word == u"u") {
            const int code = parameter.value_or(0) < 0 ? parameter.value_or(0) + 65536 : parameter.value_or(0);
            character(QChar(static_cast<char16_t>(code & 0xFFFF)));
            // Set after character(), which would otherwise drop the Unicode character itself as
            // its own fallback.
            m_pendingSkip = s.unicodeSkip;
        } else if (word == u"emdash") {
            character(QChar(0x2014));
        } else if (word == u"endash") {
            character(QChar(0x2013));
        } else if (word == u"bullet") {
            character(QChar(0x2022));
        } else if (word == u"lquote") {
            character(QChar(0x2018));
        } else if (word == u"rquote") {
            character(QChar(0x2019));
        } else if (word == u"ldblquote") {
            character(QChar(0x201C));
        } else if (word == u"rdblquote") {
            character(QChar(0x201D));
        }
    }

    // Every character of content passes here, whether typed, escaped or named by a control word.
    // Pending fallback characters are dropped first, then the group's destination decides where
    // the rest goes.
    void character(QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        CharState& s = state();
        switch (s.destination) {
        case Destination::FontTable:
            if (c == u';') {
                m_fonts.insert(m_fontNumber, m_fontName.trimmed());
                m_fontName.clear();
            } else {
                m_fontName += c;
            }
            return;
        case Destination::ColourTable:
            // A semicolon closes each entry. The usual leading one closes an empty entry, which
            // takes index 0, so the first real colour gets index 1, as \cf1 expects.
            if (c == u';') {
                if (m_colourPending.any)
                    m_colours.append(QColor(m_colourPending.r, m_colourPending.g, m_colourPending.b));
                else
                    m_colours.append(std::nullopt);
                m_colourPending = {};
            }
            return;
        case Destination::Skip:
        case Destination::Numbering:
            return;
        case Destination::Text:
            break;
        }
        if (s.hidden)
            return;
        Paragraph& p = m_paragraphs.back();
        // A new run starts when the look differs from the last run's; otherwise the character
        // joins that run.
        if (p.runs.isEmpty() || !p.runs.back().look.sameLook(s))
            p.runs.append(Run{QString(), s});
        p.runs.back().text += c;
    }

    void endParagraph()
    {
        Paragraph& p = m_paragraphs.back();
        // The properties are taken at the end of the paragraph, so an alignment word counts
        // wherever it stands before \par. The next paragraph starts with the same ones until \pard
        // resets them.
        p.props = m_para;
        p.terminated = true;
        m_paragraphs.append(Paragraph{});
        m_paragraphs.back().props = m_para;
    }

    // The flag tells an entry without components, meaning automatic, from black written as three
    // zeros.
    struct PendingColour {
        int r = 0, g = 0, b = 0;
        bool any = false;
    };

    const QString& m_in;
    qsizetype m_pos = 0;
    QList<CharState> m_stack;
    QList<Paragraph> m_paragraphs;
    ParaState m_para;
    int m_pendingSkip = 0;
    bool m_ignorableNext = false;
    QMap<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<std::optional<QColor>> m_colours;  // entry 0, the automatic colour, comes from the table itself
    PendingColour m_colourPending;

public:
    // The paragraph still open at the end takes the properties then in force.
    void closeOpenParagraph()
    {
        if (!m_paragraphs.isEmpty() && !m_paragraphs.back().terminated)
            m_paragraphs.back().props = m_para;
    }
};

// Turns text into RTF body text in plain ASCII. It writes no group or formatting, so the result
// can stand at any place in the body where a preceding control word has been ended.
QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += ch;
        } else if (c == u'\t') {
            // The blank ends the control word; without it a following letter would become part of
            // its name.
            out += QStringLiteral("\\tab ");
        } else if (c == QChar::LineSeparator || c == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (c == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (c == QChar::ObjectReplacementCharacter || c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += ch;
        } else if (const int byte = codepage::ToCp1252(c); byte >= 0) {
            out += QStringLiteral("\\'%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<qint16>(c)));
        }
    }
    return out;
}

// A fragment's look as the writer expresses it: font is an index into the gathered fonts, and
// colour is an index into the colour table, where 0 is automatic.
struct WrittenLook {
    bool bold = false, italic = false, underline = false, strike = false;
    int font = 0, halfPoints = 24, colour = 0;
};

} // namespace

bool LooksLikeRtf(const QString& text)
{
    return text.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

void ReadRtf(QTextDocument& document, const QString& rtf)
{
    if (!LooksLikeRtf(rtf)) {
        document.setPlainText(rtf);
        return;
    }
    Reader reader(rtf);
    reader.parse();
    // Must run before build(), or the alignment and bullet of a last paragraph without \par would
    // be lost.
    reader.closeOpenParagraph();
    reader.build(document);
}

QString RtfToPlainText(const QString& rtf)
{
    if (!LooksLikeRtf(rtf))
        return rtf;
    Reader reader(rtf);
    reader.parse();
    return reader.plainText();
}

// The body is written first, because the fonts and colours for the header become known while the
// fragments are visited.
QString WriteRtf(const QTextDocument& document)
{
    const QFont base = document.defaultFont();
    QStringList fonts;
    QList<QRgb> colours;

    auto lookOf = [&](const QTextCharFormat& f) {
        WrittenLook l;
        // Properties the fragment leaves unset come from the document's default font.
        const QFont font = f.font().resolve(base);
        // RTF has bold on or off, so every weight from DemiBold upwards is written as bold.
        l.bold = font.weight() >= QFont::DemiBold;
        l.italic = font.italic();
        l.underline = font.underline();
        l.strike = font.strikeOut();
        QString family = font.family();
        if (f.hasProperty(QTextFormat::FontFamilies)) {
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty())
                family = families.front();
        }
        if (family.isEmpty())
            family = QStringLiteral("Arial");
        l.font = int(fonts.indexOf(family));
        if (l.font < 0) {
            fonts.append(family);
            l.font = int(fonts.size() - 1);
        }
        // A font sized in pixels reports a point size of -1; 12 points are written instead.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        l.halfPoints = qRound(points * 2);
        if (f.foreground().style() != Qt::NoBrush) {
            // The mask removes the alpha part, so colours that differ in transparency alone share
            // one entry.
            const QRgb rgb = f.foreground().color().rgb() & 0xFFFFFF;
            qsizetype i = colours.indexOf(rgb);
            if (i < 0) {
                colours.append(rgb);
                i = colours.size() - 1;
            }
            // Table entry 0 stays automatic, so the first gathered colour is number 1.
            l.colour = int(i + 1);
        } else {
            l.colour = 0;
        }
        return l;
    };

    QString body;
    // Kept across paragraphs, since \pard resets paragraph settings and not the character format.
    // The first fragment finds it empty and writes its complete look; later ones write the
    // differences.
    std::optional<WrittenLook> written;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += QStringLiteral("\\pard");
        if (block.textList()) {
            // Holds both the bullet as text for simple readers and the \pn group that Reader
            // recognises. The inner groups restore the character format on closing, so the
            // remembered look stays true.
            body += QStringLiteral("{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}"
                                   "\\fi-360\\li360");
        }
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            body += QStringLiteral("\\qc");
        else if (align & Qt::AlignJustify)
            body += QStringLiteral("\\qj");
        else if (align & Qt::AlignRight)
            body += QStringLiteral("\\qr");
        // A paragraph begins with control words, so its first text needs a blank to end them.
        // Between fragments with the same look no blank may be added, as it would show up as text.
        bool needsDelimiter = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const WrittenLook l = lookOf(fragment.charFormat());
            QString words;
            if (!written || written->bold != l.bold)
                words += l.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
            if (!written || written->italic != l.italic)
                words += l.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
            if (!written || written->underline != l.underline)
                words += l.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
            if (!written || written->strike != l.strike)
                words += l.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
            if (!written || written->font != l.font)
                words += QStringLiteral("\\f%1").arg(l.font);
            if (!written || written->halfPoints != l.halfPoints)
                words += QStringLiteral("\\fs%1").arg(l.halfPoints);
            if (!written || written->colour != l.colour)
                words += QStringLiteral("\\cf%1").arg(l.colour);
            written = l;
            if (!words.isEmpty()) {
                body += words;
                needsDelimiter = true;
            }
            const QString text = escapeText(fragment.text());
            if (text.isEmpty())
                continue;
            if (needsDelimiter)
                body += u' ';
            needsDelimiter = false;
            body += text;
        }
        body += QStringLiteral("\\par\r\n");
    }

    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    // A document without text has gathered no font, yet \deff0 in the header needs an entry 0.
    if (fonts.isEmpty())
        fonts.append(base.family().isEmpty() ? QStringLiteral("Arial") : base.family());
    for (int i = 0; i < fonts.size(); ++i)
        head += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escapeText(fonts[i]));
    head += u'}';
    if (!colours.isEmpty()) {
        // The lone semicolon is the automatic entry 0, which the colour numbers above count on.
        head += QStringLiteral("\r\n{\\colortbl ;");
        for (const QRgb rgb : colours)
            head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        head += u'}';
    }
    head += QStringLiteral("\r\n\\viewkind4\\uc1");
    return head + body + u'}';
}

// Gives a body fragment, not a document: line feeds become \par between the pieces, none follows
// the last, and carriage returns are removed first so that CR LF counts once.
QString EscapeText(const QString& text)
{
    QString t = text;
    t.remove(u'\r');
    QString out;
    const QStringList paragraphs = t.split(u'\n');
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\\par ");
        out += escapeText(paragraphs[i]);
    }
    return out;
}

QString PlainTextToRtf(const QString& text)
{
    QTextDocument document;
    document.setPlainText(text);
    return WriteRtf(document);
}

QString WithParagraphAdded(const QString& note, const QString& paragraph)
{
    if (note.trimmed().isEmpty())
        return PlainTextToRtf(paragraph);
    if (!LooksLikeRtf(note))
        return note + QLatin1Char('\n') + paragraph;
    // Before the brace that closes the document; the new paragraph starts from the defaults, so it
    // takes no list, indent or character format from the last one.
    const qsizetype close = note.lastIndexOf(QLatin1Char('}'));
    // The text begins as RTF but has no closing brace, so the paragraph is added at its end.
    if (close < 0)
        return note + QStringLiteral("\\par ") + EscapeText(paragraph);
    // A note whose last paragraph is closed already ("...\par}", as a rich text box writes it)
    // takes the new one after it, closed the same way; else the last one is closed first.
    static const QRegularExpression closedLast(QStringLiteral("\\\\par\\s*$"));
    const QString before = note.left(close);
    // Adding b to {\rtf1 a\par} gives {\rtf1 a\par\pard\plain b\par}, while {\rtf1 a} becomes
    // {\rtf1 a\par\pard\plain b}.
    if (closedLast.match(before).hasMatch())
        return before + QStringLiteral("\\pard\\plain ") + EscapeText(paragraph) + QStringLiteral("\\par") + note.mid(close);
    return before + QStringLiteral("\\par\\pard\\plain ") + EscapeText(paragraph) + note.mid(close);
}

QString TextRTF(const QTextEdit& edit)
{
    return WriteRtf(*edit.document());
}

void SetTextRTF(QTextEdit& edit, const QString& rtf)
{
    ReadRtf(*edit.document(), rtf);
}

} // namespace cw::mduRtf
