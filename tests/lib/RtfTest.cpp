/*
 * Checks that mduRtf turns RTF into a QTextDocument and back without losing words or look, and
 * that damaged or plain input still gives usable text. A test builds a document or an RTF string,
 * sends it through the reader or writer, and compares either the bare text or the lines made by
 * describe. Those lines hold each paragraph and run with its format, so they show changes that the
 * text alone hides. In the round trips the original document is the expected value.
 */
#include "lib/mduRtf.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

using namespace cw;

// Failures print texts, not their bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// One line per paragraph and one per run, so a failed comparison shows where the look changed.
QStringList describe(const QTextDocument& document)
{
    // Goes through the blocks and, in each, the fragments, which are stretches of text with one
    // character format. An empty paragraph gives a "para" line with no run below it.
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const QString align = (a & Qt::AlignHCenter) ? "center" : (a & Qt::AlignJustify) ? "justify"
                              : (a & Qt::AlignRight) ? "right" : "left";
        out << QString("para %1%2").arg(align, block.textList() ? " bullet" : "");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            // What a run does not set stays visible: no family prints as (default), no size as 0
            // and no colour as auto. Bold Arial at 10 points without a colour reads "[Milk] b---
            // Arial 10 auto".
            out << QString("  [%1] %2%3%4%5 %6 %7 %8")
                       .arg(it.fragment().text())
                       .arg(f.fontWeight() >= QFont::DemiBold ? "b" : "-")
                       .arg(f.fontItalic() ? "i" : "-")
                       .arg(f.fontUnderline() ? "u" : "-")
                       .arg(f.fontStrikeOut() ? "s" : "-")
                       .arg(families.isEmpty() ? QString("(default)") : families.front())
                       .arg(f.fontPointSize())
                       .arg(f.foreground().style() == Qt::NoBrush ? QString("auto") : f.foreground().color().name());
        }
    }
    return out;
}

// Colour is the one optional part. The default QColor is invalid and leaves the foreground unset,
// which describe prints as auto rather than as black.
QTextCharFormat look(bool bold, bool italic, bool underline, bool strike, const QString& family, double points,
                     const QColor& colour = QColor())
{
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setFontStrikeOut(strike);
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    if (colour.isValid())
        f.setForeground(colour);
    return f;
}

QTextDocument* read(const QString& rtf, QTextDocument& document)
{
    mduRtf::ReadRtf(document, rtf);
    return &document;
}

} // namespace

TEST(Rtf, RoundTripKeepsTextAndEveryFormat)
{
    QTextDocument original;
    QTextCursor c(&original);
    c.insertText("Plain ", look(false, false, false, false, "Arial", 10));
    c.insertText("bold ", look(true, false, false, false, "Arial", 10));
    c.insertText("italic ", look(false, true, false, false, "Arial", 10));
    c.insertText("red Courier 14", look(false, false, false, false, "Courier New", 14, QColor(255, 0, 0)));

    // insertBlock carries the format of the paragraph before into the new one, so a paragraph that
    // needs another alignment sets its own right after the break.
    c.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText("underlined", look(false, false, true, false, "Times New Roman", 12));
    c.insertText(" struck", look(false, false, false, true, "Times New Roman", 12, QColor(0, 128, 0)));

    c.insertBlock();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    c.insertText(QString("first line") + QChar(QChar::LineSeparator) + "second line\twith tab",
                 look(false, false, false, false, "Arial", 10));

    c.insertBlock();
    // Clears the right alignment taken over from the paragraph above. createList then makes this
    // paragraph the first item, and the next insertBlock continues the list.
    c.setBlockFormat(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText("Milk", look(false, false, false, false, "Arial", 10));
    c.insertBlock();
    c.insertText("Bread", look(true, false, false, false, "Arial", 10));

    c.insertBlock();
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    c.setBlockFormat(justified);
    // Braces and the backslash are RTF syntax, and the rest needs more than 7 bits. The last
    // character takes two UTF-16 units, which must come back as a pair.
    c.insertText(QString::fromUtf8("Cr\u00e8me br\u00fbl\u00e9e \u2013 \u20ac5 \u2615 \u65e5\u672c {x} \\ "
                                   "\u00a0\U0001F34E"),
                 look(false, false, false, false, "Arial", 10));

    c.insertBlock();
    c.setBlockFormat(QTextBlockFormat());

    const QString rtf = mduRtf::WriteRtf(original);
    for (const QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << "the format is 7-bit";

    QTextDocument copy;
    mduRtf::ReadRtf(copy, rtf);
    // describe compares the stored characters. toPlainText turns a non-breaking space into a blank
    // and a line separator into a newline, so the next check alone would miss their loss.
    EXPECT_EQ(describe(copy), describe(original));
    EXPECT_EQ(copy.toPlainText(), original.toPlainText());

    // Writing the copy again gives the same text: nothing drifts over repeated saves.
    EXPECT_EQ(mduRtf::WriteRtf(copy), rtf);
}

TEST(Rtf, EmptyDocumentAndEmptyParagraphsSurvive)
{
    struct Case { const char* name; QString plain; };
    const Case cases[] = {
        {"empty", ""},
        {"one line", "Milk"},
        {"trailing empty paragraph", "Milk\n"},
        {"blank paragraph between", "Milk\n\nBread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument original;
        original.setPlainText(c.plain);
        QTextDocument copy;
        mduRtf::ReadRtf(copy, mduRtf::WriteRtf(original));
        EXPECT_EQ(copy.toPlainText(), c.plain);
        // A line separator also shows as a newline in toPlainText, so equal text does not prove
        // equal paragraphs. "Milk\n\nBread" must give three blocks, and an empty document has one.
        EXPECT_EQ(copy.blockCount(), original.blockCount());
    }
}

TEST(Rtf, ReadsWhatARichTextBoxWrites)
{
    // Sizes are in half points, so \fs20 is 10 and \fs28 is 14. The first colour entry is empty
    // and means automatic, which makes \cf1 the blue one. The \pntext groups carry a bullet sign
    // for readers without lists, and it must not end up in the item's text.
    const QString rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\f0\\fs20 Caf\\'e9 \\b bold\\b0  "
        "\\cf1\\i blue\\cf0\\i0\\par\r\n"
        "\\pard\\qc\\f1\\fs28\\ul centred\\ulnone\\par\r\n"
        "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720\\f0\\fs20 Eggs\\par\r\n"
        "{\\pntext\\f2\\'b7\\tab}Flour\\par\r\n"
        "\\pard\\strike gone\\strike0\\par\r\n}\r\n";
    QTextDocument document;
    read(rtf, document);
    // Two blanks follow \b0: the first only ends the control word, the second is text and forms a
    // run. "Flour" has no \pard before it and keeps the bullet of "Eggs"; the next \pard ends the
    // list but leaves the font alone. The \par before the closing brace opens no further
    // paragraph.
    const QStringList expected = {
        "para left",
        "  [Caf\u00e9 ] ---- Arial 10 auto",
        "  [bold] b--- Arial 10 auto",
        "  [ ] ---- Arial 10 auto",
        "  [blue] -i-- Arial 10 #0000ff",
        "para center",
        "  [centred] --u- Times New Roman 14 auto",
        "para left bullet",
        "  [Eggs] ---- Arial 10 auto",
        "para left bullet",
        "  [Flour] ---- Arial 10 auto",
        "para left",
        "  [gone] ---s Arial 10 auto",
    };
    EXPECT_EQ(describe(document), expected);
}

TEST(Rtf, CharacterEscapes)
{
    struct Case { const char* name; QString rtf; QString text; };
    const Case cases[] = {
        {"hex in Windows-1252", "{\\rtf1\\ansi \\'80 \\'93q\\'94 \\'e9}", QString::fromUtf8("\u20ac \u201cq\u201d \u00e9")},
        {"unicode skips its one fallback", "{\\rtf1\\uc1 \\u8364?5}", QString::fromUtf8("\u20ac5")},
        {"unicode fallback given as hex", "{\\rtf1\\uc1 \\u8364\\'805}", QString::fromUtf8("\u20ac5")},
        {"uc0 has no fallback", "{\\rtf1\\uc0\\u233 x}", QString::fromUtf8("\u00e9x")},
        {"uc2 skips two", "{\\rtf1\\uc2\\u26085 ??x}", QString::fromUtf8("\u65e5x")},
        {"negative unicode", "{\\rtf1\\u-3913?}", QString(QChar(0xF0B7))},
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"named punctuation", "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}",
         QString::fromUtf8("\u2014\u2013\u2018\u2019\u201c\u201d\u2022")},
        {"line break stays in its paragraph", "{\\rtf1 one\\line two}", QString("one") + QChar(QChar::LineSeparator) + "two"},
        {"control word delimiter eaten once", "{\\rtf1\\b  two blanks}", " two blanks"},
        {"ignorable destination skipped", "{\\rtf1 a{\\*\\unknown junk{\\nested more}}b}", "ab"},
        {"hyperlink keeps its shown text", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt shop}}}", "shop"},
        {"hidden text dropped", "{\\rtf1 a{\\v secret}b}", "ab"},
        {"picture data skipped", "{\\rtf1 a{\\pict\\wmetafile8 0a0b0c}b}", "ab"},
        {"binary data not read as text", "{\\rtf1 a{\\pict\\bin4 {}\\ }b}", "ab"},
        {"not rich text is plain text", "Just {a} note\\", "Just {a} note\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        read(c.rtf, document);
        // toRawText leaves U+2028 as stored, where toPlainText would show a newline and hide the
        // difference between a line break and a new paragraph.
        EXPECT_EQ(document.toRawText(), c.text);
    }
}

// A closing brace brings back the look that held before its group. So c adds italic to the bold
// Courier New 15 of b, and d is Arial 10 again after two closings. \plain drops the size, which
// then prints as 0.
TEST(Rtf, GroupsRestoreTheLookOfTheirParent)
{
    QTextDocument document;
    read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\fs20 a{\\b\\f1\\fs30 b{\\i c}}d\\plain e}", document);
    const QStringList expected = {
        "para left",
        "  [a] ---- Arial 10 auto",
        "  [b] b--- Courier New 15 auto",
        "  [c] bi-- Courier New 15 auto",
        "  [d] ---- Arial 10 auto",
        "  [e] ---- Arial 0 auto",
    };
    EXPECT_EQ(describe(document), expected);
}

// The sign in \listtext is left out of the item's text, and \pard ends the list. Without a font
// table or \fs the runs have neither family nor size.
TEST(Rtf, ListsWrittenByWordProcessorsAreBullets)
{
    QTextDocument document;
    read("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23}}}"
         "\\pard\\ls1{\\listtext\\'b7\\tab}Eggs\\par\\pard Done\\par}",
         document);
    const QStringList expected = {"para left bullet", "  [Eggs] ---- (default) 0 auto", "para left",
                                  "  [Done] ---- (default) 0 auto"};
    EXPECT_EQ(describe(document), expected);
}

TEST(Rtf, DamagedTextReadsWhatItCanWithoutOverrunning)
{
    struct Case { const char* name; QString rtf; QString text; };
    // Words before the damage are kept, while half an escape gives nothing and text after the
    // outermost closing brace is ignored. The huge numbers do not fit 32 bits, and \bin claims
    // more data than there is, so reading has to stop at the end of the string.
    const Case cases[] = {
        {"missing closing brace", "{\\rtf1 abc", "abc"},
        {"cut inside a hex escape", "{\\rtf1 ab\\'4", "ab"},
        {"cut after a backslash", "{\\rtf1 ab\\", "ab"},
        {"too many closing braces", "{\\rtf1 ab}}}cd", "ab"},
        {"huge numbers", "{\\rtf1\\fs99999999999999\\cf99999999999 x\\bin99999999999}", "x"},
        {"colour index beyond the table", "{\\rtf1{\\colortbl ;}\\cf7 x}", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        read(c.rtf, document);
        EXPECT_EQ(document.toRawText(), c.text);
    }
}

TEST(Rtf, PlainTextAndTheTextRtfProperty)
{
    // \par and \line both become a newline, but the \par that ends the text adds none.
    EXPECT_EQ(mduRtf::RtfToPlainText("{\\rtf1 one\\par two\\line three\\par}"), QString("one\ntwo\nthree"));
    EXPECT_EQ(mduRtf::RtfToPlainText("plain"), QString("plain"));
    EXPECT_TRUE(mduRtf::LooksLikeRtf("  {\\rtf1}"));
    EXPECT_FALSE(mduRtf::LooksLikeRtf("{rtf1}"));

    QTextEdit edit;
    mduRtf::SetTextRTF(edit, mduRtf::PlainTextToRtf("Buy milk\nand eggs"));
    EXPECT_EQ(edit.toPlainText(), QString("Buy milk\nand eggs"));
    QTextEdit other;
    mduRtf::SetTextRTF(other, mduRtf::TextRTF(edit));
    EXPECT_EQ(other.toPlainText(), QString("Buy milk\nand eggs"));
}

TEST(Rtf, ValuesFilledIntoATemplateStayText)
{
    const QString rtfTemplate = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Shop: {\\b [SHOP]}\\par Total: [TOTAL]\\par}";
    QString filled = rtfTemplate;
    // Values are escaped before they go into the template. Left raw, {Bakery} would be read as a
    // group and \Deli as a control word. A newline needs translating too, because a raw one in RTF
    // is not text.
    filled.replace("[SHOP]", mduRtf::EscapeText("Bob's {Bakery}\\Deli \u20ac"));
    filled.replace("[TOTAL]", mduRtf::EscapeText("12.50\nplus tip"));
    QTextDocument document;
    mduRtf::ReadRtf(document, filled);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("Shop: Bob's {Bakery}\\Deli \u20ac\nTotal: 12.50\nplus tip"));
}

// A paragraph added to a stored note keeps the note as it was written, what the reader does not
// know included (a picture group), and reads as the note's words with the paragraph on a line of
// its own; a note that is no RTF, or none, takes it as plain text or as the paragraph alone.
TEST(Rtf, AParagraphAddedKeepsTheNoteAsItWas)
{
    const QString picture = "{\\pict\\pngblip 89504e47}";
    const QString note = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Buy} early" + picture + "\\par}";
    struct Case { const char* name; QString note; QString words; };
    const Case cases[] = {
        {"rich text", note, "Buy early\nStart Date: {bald}"},
        {"plain text", "hello", "hello\nStart Date: {bald}"},
        {"nothing", "", "Start Date: {bald}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString added = mduRtf::WithParagraphAdded(c.note, "Start Date: {bald}");
        EXPECT_EQ(mduRtf::RtfToPlainText(added).trimmed(), c.words);
    }
    const QString added = mduRtf::WithParagraphAdded(note, "Start Date: {bald}");
    // left(size - 1) is the note without its closing brace. The new paragraph has to stand before
    // that brace, since the reader ignores what comes after it.
    EXPECT_TRUE(added.startsWith(note.left(note.size() - 1))) << added.toStdString();
    EXPECT_TRUE(added.contains(picture));
    QTextDocument document;
    mduRtf::ReadRtf(document, added);
    EXPECT_FALSE(document.lastBlock().begin().fragment().charFormat().font().bold()) << "the added words took the bold";
}
