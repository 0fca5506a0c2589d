#include "controls/CBalloonToolTip.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlUpDown.h"
#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace cw::test {
namespace {

class NumericText : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        box = new ctlNumericText(window.get());
        box->setObjectName(QStringLiteral("txtQty"));
        other = new QLineEdit(window.get());
        other->move(0, 60);
        window->resize(300, 100);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void clickUp(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(box->upDown()->upButton(), Qt::LeftButton);
    }
    void clickDown() { QTest::mouseClick(box->upDown()->downButton(), Qt::LeftButton); }

    std::unique_ptr<QWidget> window;
    ctlNumericText* box = nullptr;
    QLineEdit* other = nullptr;   // where the focus goes when the box is left
};

TEST_F(NumericText, ArrowsStepByTheMaskedNumberAndIgnoreTheBounds)
{
    struct Case { const char* name; QString text; float step; QString mask; int ups; int downs; QString shown; };
    const Case cases[] = {
        {"ten clicks past Max", QStringLiteral("5"), 1.0f, QStringLiteral("0"), 10, 0, QStringLiteral("15")},
        {"rounded to the mask first", QStringLiteral("2.6"), 1.0f, QStringLiteral("0"), 1, 0, QStringLiteral("4")},
        {"half steps", QStringLiteral("1"), 0.5f, QStringLiteral("0.00"), 1, 0, QStringLiteral("1.50")},
        {"below zero", QStringLiteral("0.00"), 0.5f, QStringLiteral("0.00"), 0, 1, QStringLiteral("-0.50")},
        {"no step reformats", QStringLiteral("3"), 0.0f, QStringLiteral("0.00"), 1, 0, QStringLiteral("3.00")},
    };
    box->setMax(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setFormatPatten(c.mask);
        box->textBox()->setText(c.text);
        box->setSmallFloatChange(c.step);
        clickUp(c.ups);
        for (int i = 0; i < c.downs; ++i)
            clickDown();
        EXPECT_EQ(box->Text(), c.shown);
    }
    EXPECT_EQ(box->Value(), 0);   // the arrows' own position never moves with the number
    EXPECT_TRUE(box->textBox()->hasFocus());
}

TEST_F(NumericText, SettingTextShowsItsLeadingNumberThroughTheMask)
{
    struct Case { const char* name; QString mask; QString in; QString shown; };
    const Case cases[] = {
        {"trailing letters", QStringLiteral("0"), QStringLiteral("12abc"), QStringLiteral("12")},
        {"no number", QStringLiteral("0.00"), QStringLiteral("abc"), QStringLiteral("0.00")},
        {"rounded", QStringLiteral("0.00"), QStringLiteral("7.456"), QStringLiteral("7.46")},
        {"blanks inside", QStringLiteral("0"), QStringLiteral(" 1 2"), QStringLiteral("12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setFormatPatten(c.mask);
        box->setText(c.in);
        EXPECT_EQ(box->Text(), c.shown);
    }
}

// A text set in German is read the German way, as the box shows it and the calculator writes it:
// "4,50" read with a point as the decimal mark showed 4. "12.50" is no German number (a point
// groups three digits there, never two), so its leading number is read as the setter reads any
// text that is none, with a point as the decimal mark: twelve and a half, never 1250.
TEST_F(NumericText, SettingTextReadsTheNumberInTheUsersLocale)
{
    const LocaleScope scope{QLocale(QStringLiteral("de_DE"))};
    struct Case { const char* name; QString in; QString shown; };
    const Case cases[] = {
        {"decimal comma", QStringLiteral("4,50"), QStringLiteral("4,50")},
        {"amount with groups", QStringLiteral("1.954.795,30"), QStringLiteral("1954795,30")},
        {"a point groups three digits", QStringLiteral("1.250"), QStringLiteral("1250,00")},
        {"a point before two digits is no German number", QStringLiteral("12.50"), QStringLiteral("12,50")},
        {"trailing letters", QStringLiteral("12,5abc"), QStringLiteral("12,00")},
    };
    box->setFormatPatten(QStringLiteral("0.00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setText(c.in);
        EXPECT_EQ(box->Text(), c.shown);
    }
}

// A key that would make a text that can never be a number is not taken: the box keeps what it
// held, raises no change and says why at the box (it became 0 at once, the 12 typed before lost).
TEST_F(NumericText, AKeyThatCanMakeNoNumberIsNotTakenAndIsSaid)
{
    CBalloonToolTip balloon;
    CBalloonToolTip* const shared = gBalloonToolTip;
    gBalloonToolTip = &balloon;
    box->textBox()->setText(QStringLiteral("12"));
    QStringList changes;
    QObject::connect(box, &ctlNumericText::Change, box, [&] { changes << box->Text(); });
    box->textBox()->setFocus();
    // One balloon for each refused key, none for the key taken between them.
    for (const auto& [typed, said] : {std::pair{Qt::Key_X, "\"12x\" cannot be"}, std::pair{Qt::Key_Period, "\"12x\" cannot be"},
                                      std::pair{Qt::Key_Period, "\"12..\" cannot be"}}) {
        // The End key answers the refusal before it: typing is taken again.
        QTest::keyClick(box->textBox(), Qt::Key_End);
        QTest::keyClick(box->textBox(), typed);
        EXPECT_EQ(balloon.Title(), QStringLiteral("Key Not Taken"));
        EXPECT_TRUE(balloon.TipText().startsWith(QString::fromLatin1(said))) << balloon.TipText().toStdString();
    }
    EXPECT_EQ(changes, (QStringList{QStringLiteral("12.")})) << "the decimal sign taken once";
    EXPECT_EQ(box->Text(), QStringLiteral("12."));
    gBalloonToolTip = shared;

    // Cleared while typing, the box waits for the next digit; left empty, it holds 0.
    box->textBox()->setText(QStringLiteral("5"));
    box->textBox()->selectAll();
    QTest::keyClick(box->textBox(), Qt::Key_Backspace);
    EXPECT_EQ(box->Text(), QString());
    other->setFocus();
    EXPECT_EQ(box->Text(), QStringLiteral("0"));
}

// A number is typed one key at a time: the minus, a group separator and the decimal sign stand
// while the box is typed in (they were turned into "0" at once, so "-150.25" arrived as
// "0150.25"), and the text is checked when the box is left. There it stands in the locale's plain
// form, so every reader of the box takes the number typed, or the box goes back to the number it
// held when it was entered, with a word (never 0 in its place).
TEST_F(NumericText, TypedNumbersStandWhileTypedAndAreCheckedWhenTheBoxIsLeft)
{
    struct Case { const char* name; const char* locale; bool negatives; QString typed; QString shown; QString left; QString balloon; };
    const Case cases[] = {
        {"negative amount", "en_US", true, "-150.25", "-150.25", "-150.25", ""},
        {"negative rate, minus sign", "de_DE", true, QStringLiteral("\u22122,5"), QStringLiteral("\u22122,5"), "-2,5", ""},
        {"Swiss apostrophe", "de_CH", true, "1'234.50", "1'234.50", "1234.50", ""},
        {"French blank", "fr_FR", true, "5 000,25", "5 000,25", "5000,25", ""},
        {"lone minus", "en_US", true, "-", "-", "7", "Entry Replaced"},
        {"group in the wrong place", "en_US", true, "1,5", "1,5", "7", "Entry Replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        CBalloonToolTip balloon;
        CBalloonToolTip* const before = gBalloonToolTip;
        gBalloonToolTip = &balloon;
        box->setAllowNegative(c.negatives);
        box->textBox()->setText(QStringLiteral("7"));
        box->textBox()->setFocus();
        box->textBox()->selectAll();
        QStringList changes;
        const QMetaObject::Connection seen =
            QObject::connect(box, &ctlNumericText::Change, box, [&] { changes << box->Text(); });
        for (const QChar key : c.typed) {
            // QTest types ASCII only; a minus sign comes as the desktop sends it, a key with its text.
            if (key.unicode() < 128)
                QTest::keyClick(box->textBox(), char(key.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, box->textBox(), Qt::Key_unknown, QString(key), Qt::NoModifier);
        }
        EXPECT_EQ(box->Text(), c.shown) << "as typed while the box is typed in";
        EXPECT_EQ(changes.size(), c.shown.size()) << "one change for each key taken";
        other->setFocus();
        EXPECT_EQ(box->Text(), c.left);
        EXPECT_EQ(balloon.Title(), c.balloon);
        QObject::disconnect(seen);
        gBalloonToolTip = before;
    }
    box->setAllowNegative(true);
}

// A key refused stops the typing there until the person answers it: the keys typed on after it
// are refused with it ("1.2.3" stood as 1.23, the 3 taken after the refused second point), and a
// box left with keys typed on past a refused one goes back to the number it held when it was
// entered, with a word. Answered with Backspace, Delete, an arrow or a click, typing is taken again.
TEST_F(NumericText, TypingOnAfterARefusedKeyTakesNothingUntilThePersonAnswersIt)
{
    // '<' stands for Backspace and '>' for End in the keys typed.
    struct Case { const char* name; const char* locale; bool negatives; QString keys; QString shown; QString left; QString balloon; };
    const Case cases[] = {
        {"second decimal point", "en_US", true, "1.2.3", "1.2", "7", "Entry Replaced"},
        {"second decimal point", "en_GB", true, "1.2.3", "1.2", "7", "Entry Replaced"},
        {"second decimal comma", "de_DE", true, "1,2,3", "1,2", "7", "Entry Replaced"},
        {"second decimal point", "de_CH", true, "1.2.3", "1.2", "7", "Entry Replaced"},
        {"second decimal comma", "fr_FR", true, "1,2,3", "1,2", "7", "Entry Replaced"},
        {"a letter among the digits", "de_DE", true, "12a3", "12", "7", "Entry Replaced"},
        {"a minus where none is taken", "en_US", false, "-3", "", "7", "Entry Replaced"},
        {"a refused last key leaves what was typed before it", "fr_FR", true, "12x", "12", "12", "Key Not Taken"},
        {"answered with Backspace", "en_US", true, "1.2.3<4", "1.4", "1.4", "Key Not Taken"},
        {"answered with End", "de_DE", true, "1,2,3>4", "1,24", "1,24", "Key Not Taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.name);
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        CBalloonToolTip balloon;
        CBalloonToolTip* const before = gBalloonToolTip;
        gBalloonToolTip = &balloon;
        box->setAllowNegative(c.negatives);
        other->setFocus();
        box->textBox()->setText(QStringLiteral("7"));
        box->textBox()->setFocus();
        box->textBox()->selectAll();
        QTest::keyClick(box->textBox(), Qt::Key_Backspace);
        for (const QChar key : c.keys) {
            if (key == u'<')
                QTest::keyClick(box->textBox(), Qt::Key_Backspace);
            else if (key == u'>')
                QTest::keyClick(box->textBox(), Qt::Key_End);
            else
                QTest::keyClick(box->textBox(), char(key.unicode()));
        }
        EXPECT_EQ(box->Text(), c.shown) << "while the box is typed in";
        other->setFocus();
        EXPECT_EQ(box->Text(), c.left) << "once the box is left";
        EXPECT_EQ(balloon.Title(), c.balloon);
        if (c.left != c.shown)
            EXPECT_TRUE(balloon.TipText().contains(QString(c.keys).remove(u'<').remove(u'>'))) << balloon.TipText().toStdString();
        gBalloonToolTip = before;
    }
    box->setAllowNegative(true);
}

// The box and its arrows fill the control at whatever width the window gives it: a box kept at
// its first width inside a wider control showed "598342.79" for -598342.79.
TEST_F(NumericText, TheBoxFillsTheControlAndShowsItsWholeNumber)
{
    box->setFormatPatten(QStringLiteral("0.00"));
    for (const QString& text : {QStringLiteral("-598342.79"), QStringLiteral("1083570.21")}) {
        SCOPED_TRACE(text.toStdString());
        box->resize(twipsToPixelsX(1680), box->height());
        box->setText(text);
        EXPECT_EQ(box->textBox()->width() + box->upDown()->width(), box->width());
        EXPECT_EQ(box->upDown()->geometry().right(), box->rect().right());
        const QFontMetrics metrics(box->textBox()->font());
        EXPECT_GT(box->textBox()->width(), metrics.horizontalAdvance(box->Text()) + 8) << "the whole number shows";
    }
}

TEST_F(NumericText, AHostCanSwallowAKey)
{
    box->textBox()->setText(QStringLiteral("1"));
    box->textBox()->setFocus();
    box->textBox()->setCursorPosition(1);
    QObject::connect(box, &ctlNumericText::KeyPress, box, [](int& keyAscii) {
        if (keyAscii == '9')
            keyAscii = 0;
    });
    QTest::keyClicks(box->textBox(), QStringLiteral("292"));
    EXPECT_EQ(box->Text(), QStringLiteral("122"));
}

TEST_F(NumericText, KeyDownNamesTheKeyByItsClassicCode)
{
    QList<QPair<int, int>> seen;
    QObject::connect(box, &ctlNumericText::KeyDown, box, [&](int& keyCode, int& shift) { seen.append({keyCode, shift}); });
    box->textBox()->setFocus();
    QTest::keyPress(box->textBox(), Qt::Key_Shift);
    QTest::keyPress(box->textBox(), Qt::Key_F2);
    QTest::keyPress(box->textBox(), Qt::Key_Space);
    EXPECT_EQ(seen, (QList<QPair<int, int>>{{16, 1}, {113, 0}, {32, 0}}));
}

TEST_F(NumericText, SetWidthLaysTheArrowsFlushAtTheRight)
{
    box->SetWidth(1815);
    EXPECT_EQ(box->textBox()->x(), 0);
    EXPECT_EQ(box->textBox()->width(), twipsToPixelsX(1575));
    EXPECT_EQ(box->upDown()->x(), twipsToPixelsX(1575));
    box->SetWidth(600);
    EXPECT_EQ(box->textBox()->width(), twipsToPixelsX(760));
    EXPECT_EQ(box->upDown()->x(), twipsToPixelsX(760));
}

TEST_F(NumericText, EnableSwitchesBothPartsAndStoredBoundsComeBack)
{
    box->SetEnable(0);
    EXPECT_FALSE(box->textBox()->isEnabled());
    EXPECT_FALSE(box->upDown()->isEnabled());
    box->SetEnable(5);
    EXPECT_TRUE(box->textBox()->isEnabled());
    EXPECT_TRUE(box->upDown()->isEnabled());

    box->setMin(-3);
    box->setMax(40);
    box->setValue(7);
    box->setFormatPatten(QStringLiteral("0.00"));
    const QVariantMap saved = box->WriteProperties();
    ctlNumericText again(window.get());
    again.ReadProperties(saved);
    EXPECT_EQ(again.Min(), -3);
    EXPECT_EQ(again.Max(), 40);
    EXPECT_EQ(again.Value(), 7);
    EXPECT_EQ(again.FormatPatten(), QStringLiteral("0.00"));

    // A box stored without a text starts from "Text1", which is no number.
    ctlNumericText fresh(window.get());
    fresh.ReadProperties({});
    EXPECT_EQ(fresh.Text(), QStringLiteral("0"));
}

} // namespace
} // namespace cw::test
