#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace cw::test {

// The forms a person of each locale types a number in: plain, grouped with the locale's own
// separator, grouped with the others a keyboard types (' ’ space, no-break and narrow no-break
// space), negative, with three decimals, and texts that are no number: a group in the wrong
// place, a second decimal sign, a letter.
struct TypedForm {
    const char* locale;
    const char* form;
    QString typed;
    double value;
    // false: no number. A box or a cell refuses it with a word at it and keeps the number it held;
    // nothing else is stored.
    bool number;
    // A box does not take the last key (a second decimal sign, a letter): it says so at once, and
    // the text before that key stands, the number `value`. A cell, which takes any text, refuses
    // the whole text when it is left.
    bool lastKeyRefused = false;
};
inline const TypedForm kTypedNumberForms[] = {
    {"en_US", "plain", "1234.5", 1234.5, true},
    {"en_US", "grouped, own", "1,234.5", 1234.5, true},
    {"en_US", "grouped, apostrophe", "1'234.5", 1234.5, true},
    {"en_US", "grouped, space", "1 234.5", 1234.5, true},
    {"en_US", "negative", "-150.25", -150.25, true},
    {"en_US", "three decimals", "1,234.567", 1234.567, true},
    {"en_US", "no number: a group of one", "1,5", 0, false},
    {"en_US", "no number: a second decimal sign", "12.5.", 12.5, false, true},
    {"en_GB", "plain", "1234.5", 1234.5, true},
    {"en_GB", "grouped, own", "1,234.5", 1234.5, true},
    {"en_GB", "grouped, typographic apostrophe", QStringLiteral("1\u2019234.5"), 1234.5, true},
    {"en_GB", "grouped, narrow no-break space", QStringLiteral("1\u202f234.5"), 1234.5, true},
    {"en_GB", "negative, minus sign", QStringLiteral("\u2212150.25"), -150.25, true},
    {"en_GB", "three decimals", "0.125", 0.125, true},
    {"en_GB", "no number: a group of two", "12,50", 0, false},
    {"en_GB", "no number: a letter", "12.5x", 12.5, false, true},
    {"de_DE", "plain", "1234,5", 1234.5, true},
    {"de_DE", "grouped, own", "1.234,5", 1234.5, true},
    {"de_DE", "grouped, apostrophe", "1'234,5", 1234.5, true},
    {"de_DE", "grouped, no-break space", QStringLiteral("1\u00a0234,5"), 1234.5, true},
    {"de_DE", "negative", "-150,25", -150.25, true},
    {"de_DE", "three decimals", "1.234,567", 1234.567, true},
    {"de_DE", "no number: a point before two digits", "12.50", 0, false},
    {"de_DE", "no number: a second decimal sign", "12,5,", 12.5, false, true},
    {"de_DE", "no number: a point after the comma", "1,2.", 1.2, false, true},
    {"de_CH", "plain", "1234.5", 1234.5, true},
    {"de_CH", "grouped, own", QStringLiteral("1\u2019234.5"), 1234.5, true},
    {"de_CH", "grouped, apostrophe", "1'234.50", 1234.5, true},
    {"de_CH", "grouped, space", "1 234.50", 1234.5, true},
    {"de_CH", "negative", "-150.25", -150.25, true},
    {"de_CH", "three decimals", "1'234.567", 1234.567, true},
    {"de_CH", "no number: a group of two", "1'23", 0, false},
    {"de_CH", "no number: a second decimal sign", "1.2.", 1.2, false, true},
    {"fr_FR", "plain", "1234,5", 1234.5, true},
    {"fr_FR", "grouped, own", QStringLiteral("1\u202f234,5"), 1234.5, true},
    {"fr_FR", "grouped, space", "5 000,25", 5000.25, true},
    {"fr_FR", "grouped, no-break space", QStringLiteral("1\u00a0234,5"), 1234.5, true},
    {"fr_FR", "grouped, apostrophe", "1'234,5", 1234.5, true},
    {"fr_FR", "negative", "-150,25", -150.25, true},
    {"fr_FR", "three decimals", "1 234,567", 1234.567, true},
    {"fr_FR", "no number: a group of one", "12 5", 0, false},
    {"fr_FR", "no number: a second decimal sign", "12,5,", 12.5, false, true},
    {"fr_FR", "no number: a letter", "12,5a", 12.5, false, true},
};

// Keys as a keyboard sends them to the focus widget; QTest types ASCII only, so any other
// character comes as a key with its text, as the desktop sends a typographic apostrophe.
inline void typeKeysToFocus(const QString& keys)
{
    for (const QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (key.unicode() < 128)
            QTest::keyClick(focus, char(key.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
}

} // namespace cw::test
