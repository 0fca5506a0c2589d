// The bank account's number boxes (opening balance, account fee, interest rate) typed as a person
// of each locale types a number, the account saved by a click on Save, and the stored row read in
// SQL: the number typed is the number stored, a text that is no number is stored as nothing else
// than the 0 the box says it holds, and the stored value shown again reads back the same.

#include "tests/windows/WindowTest.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduLibNumbers.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "windows/bank/frmBankAccount.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace cw;
using namespace cw::test;

namespace {

class NumberBoxes : public WindowTest {
protected:
    static QVariant value(const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(gBankDatabase);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }

    // Keys as a keyboard sends them to the focus widget; QTest types ASCII only, so any other
    // character comes as a key with its text, as the desktop sends a typographic apostrophe.
    static void typeKeys(const QString& keys)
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

    // A click into the box, all of it selected with Ctrl+A, the keys typed over it.
    static void typeInto(ctlNumericText* box, const QString& keys)
    {
        clickAt(box->textBox(), box->textBox()->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(keys);
        settle();
    }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

TEST_F(NumberBoxes, WhatIsTypedInTheBankAccountsBoxesIsWhatIsStoredInEveryLocale)
{
    struct Case {
        const char* locale; const char* form;
        QString opening, fee, rate;
        double storedOpening, storedFee, storedRate;
        bool refused;   // a text that is no number: the box holds 0 and says so
    };
    const Case cases[] = {
        {"en_US", "plain", "1234.5", "3.75", "2.5", 1234.5, 3.75, 2.5, false},
        {"en_US", "grouped", "1,234.50", "1,000", "2.5", 1234.5, 1000, 2.5, false},
        {"en_US", "negative", "-150.25", "-3", "-2.5", -150.25, -3, -2.5, false},
        {"en_US", "three decimals", "-598,342.795", "0.125", "2.125", -598342.8, 0.13, 2.125, false},
        {"en_US", "no number: a group of one", "1,5", "3", "2", 0, 3, 2, true},
        {"en_GB", "grouped, other separators", QStringLiteral("1\u2019083\u202f570.21"), "1 000", "2.5", 1083570.21, 1000, 2.5, false},
        {"en_GB", "negative, minus sign", QStringLiteral("\u2212598342.79"), "0", QStringLiteral("\u22122.5"), -598342.79, 0, -2.5, false},
        {"de_DE", "plain", "1234,5", "3,75", "2,5", 1234.5, 3.75, 2.5, false},
        {"de_DE", "grouped", "1.234,50", "1'000", "2,5", 1234.5, 1000, 2.5, false},
        {"de_DE", "negative", "-150,25", "-3", "-2,5", -150.25, -3, -2.5, false},
        {"de_DE", "three decimals", "1.234,567", "0,125", "2,125", 1234.57, 0.13, 2.125, false},
        {"de_DE", "no number: a point before two digits", "12.50", "3", "2", 0, 3, 2, true},
        {"de_CH", "grouped, own", QStringLiteral("1\u2019234.50"), "3.75", "2.5", 1234.5, 3.75, 2.5, false},
        {"de_CH", "grouped, apostrophe", "1'234.50", "2'500.75", "2.5", 1234.5, 2500.75, 2.5, false},
        {"de_CH", "negative", "-1'234.50", "3", "-2.5", -1234.5, 3, -2.5, false},
        {"de_CH", "no number: a group of two", "1'23", "3", "2", 0, 3, 2, true},
        {"fr_FR", "plain", "1234,5", "3,75", "2,5", 1234.5, 3.75, 2.5, false},
        {"fr_FR", "grouped, own", QStringLiteral("5\u202f000,25"), QStringLiteral("1\u00a0000"), "2,5", 5000.25, 1000, 2.5, false},
        {"fr_FR", "grouped, space", "5 000,25", "3,75", "2,5", 5000.25, 3.75, 2.5, false},
        {"fr_FR", "negative", "-150,25", "-3", "-2,5", -150.25, -3, -2.5, false},
        {"fr_FR", "no number: a group of one", "12 5", "3", "2", 0, 3, 2, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.form);
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        TestBalloon balloon;
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        clickAt(w->cmdNew(), w->cmdNew()->rect().center());
        settle();
        const QString name = QStringLiteral("Numbers %1").arg(++n);
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName()->lineEdit(), name);
        w->cboAccountNumber()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboAccountNumber()->lineEdit(), QStringLiteral("77-%1").arg(n));
        settle();
        const struct { const char* box; QString typed; double stored; const char* column; } boxes[] = {
            {"ctlOpeningBal", c.opening, c.storedOpening, "OpeningBalance"},
            {"ctlBankFee", c.fee, c.storedFee, "AccountFee"},
            {"ctlInterestRate", c.rate, c.storedRate, "InterestRate"},
        };
        for (const auto& b : boxes) {
            auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.box));
            ASSERT_NE(box, nullptr) << b.box;
            typeInto(box, b.typed);
            EXPECT_EQ(box->Text(), b.typed) << b.box << ": a number stands as typed while the box is typed in";
        }
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(balloon.balloon.Title(), c.refused ? "Entry Replaced" : "");
        const QString where = QStringLiteral(" FROM BankAccount WHERE Name='%1'").arg(name);
        for (const auto& b : boxes) {
            SCOPED_TRACE(b.box);
            const QVariant stored = value(QStringLiteral("SELECT %1 AS V").arg(QLatin1String(b.column)) + where);
            ASSERT_TRUE(stored.isValid()) << "the account is stored";
            EXPECT_EQ(stored.toDouble(), b.stored);
            // Shown again, the stored value reads back as the same number.
            const auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(b.box));
            EXPECT_EQ(mduLib::RoundToCents(mduLib::NumberOf(box->Text(), 7)), mduLib::RoundToCents(b.stored));
        }
        saveGrab(w, QStringLiteral("number-boxes-%1-%2").arg(QLatin1String(c.locale)).arg(n));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

} // namespace
