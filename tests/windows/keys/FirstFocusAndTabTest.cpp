#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace cw;
using namespace cw::test;

// Where the keyboard is when a record window opens, and where Tab takes it from there, walked
// from the window registry so that a window added later joins by itself.

namespace {

class FirstFocusAndTab : public WindowTest {
protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    static std::string nameOf(const QWidget* w)
    {
        if (!w)
            return "nothing";
        std::string name = w->objectName().toStdString();
        for (const QWidget* p = w->parentWidget(); (name.empty() || name.rfind("qt_", 0) == 0) && p; p = p->parentWidget())
            name = p->objectName().toStdString() + "'s " + w->metaObject()->className();
        return name;
    }
    static void key(int k, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget* to = focus();
        ASSERT_NE(to, nullptr) << "no control has the keyboard";
        QTest::keyClick(to, Qt::Key(k), keys);
        settle();
    }
    static bool inNameBox(const frmRecordFrame* w)
    {
        return focus() && (focus() == w->cboName() || w->cboName()->isAncestorOf(focus()));
    }
    // A button that deletes: its name or its caption says so.
    static bool deletes(const QAbstractButton* b)
    {
        return b->objectName().contains(QStringLiteral("Delete"), Qt::CaseInsensitive)
               || b->text().remove(QLatin1Char('&')).contains(QStringLiteral("Delete"), Qt::CaseInsensitive);
    }
    // The person's inputs the window shows now: each control a person types into, chooses in or
    // presses, as one, its inner parts (a box's edit, a grid's cell editor) left to it.
    static QList<QWidget*> shownInputs(QWidget* window)
    {
        QList<QWidget*> inputs;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || !w->isEnabled())
                continue;
            bool part = false;
            for (QWidget* p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
                part = qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<ctlEditGrid*>(p)
                       || qobject_cast<ctlNumericText*>(p) || qobject_cast<QAbstractItemView*>(p);
            if (part)
                continue;
            const auto* plain = qobject_cast<QPlainTextEdit*>(w);
            const auto* rich = qobject_cast<QTextEdit*>(w);
            const auto* list = qobject_cast<QComboBox*>(w);
            const bool typed = qobject_cast<QLineEdit*>(w) || (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly())
                               || (list && list->isEditable());
            const bool chosen = list || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w)
                                || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                                || qobject_cast<ctlEditGrid*>(w) || qobject_cast<ctlNumericText*>(w);
            if (!typed && !chosen)
                continue;
            // A group of options is one input: Tab meets its chosen option, the arrows the others.
            if (auto* option = qobject_cast<QRadioButton*>(w); option && option->autoExclusive() && !option->isChecked()) {
                bool chosenSibling = false;
                for (QRadioButton* sibling : option->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
                    chosenSibling = chosenSibling || (sibling->isChecked() && sibling->autoExclusive());
                if (chosenSibling)
                    continue;
            }
            QWidget* taker = w;
            while (taker->focusProxy())
                taker = taker->focusProxy();
            // A control the window keeps out of the round on purpose takes no focus by Tab; a box
            // to type into is never one of them.
            if (typed || (taker->focusPolicy() & Qt::TabFocus))
                inputs << w;
        }
        return inputs;
    }
    static QWidget* inputWithFocus(const QList<QWidget*>& inputs)
    {
        for (QWidget* input : inputs)
            if (focus() && (focus() == input || input->isAncestorOf(focus())))
                return input;
        return nullptr;
    }
    // Tab (or Shift+Tab) from the name box until the keyboard is back in it: the inputs in the
    // order met. A grid keeps Tab for its cells before it lets the keyboard go, so a round may take
    // many keys; one that has not come back after that many ends with a failure.
    static QList<QWidget*> round(frmRecordFrame* w, const QList<QWidget*>& inputs, bool backwards)
    {
        QList<QWidget*> met;
        for (int i = 0; i < 2 * inputs.size() + 400; ++i) {
            key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            if (inNameBox(w))
                return met;
            QWidget* at = inputWithFocus(inputs);
            if (met.isEmpty() || met.back() != at)
                met << at;
        }
        ADD_FAILURE() << (backwards ? "Shift+Tab" : "Tab") << " never came back to the name box; last at "
                      << nameOf(focus());
        return met;
    }
    static QString names(const QList<QWidget*>& controls)
    {
        QStringList out;
        for (const QWidget* c : controls)
            out << QString::fromStdString(nameOf(c));
        return out.join(QLatin1Char(' '));
    }
    static void closeWindow(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
    }
    // Each record window of the registry once, loaded, with `check` run on it; the other forms are
    // closed unlooked at.
    void eachRecordWindow(const std::function<void(frmRecordFrame*)>& check)
    {
        int windows = 0;
        for (const QString& form : WindowRegistry::instance().formNames()) {
            SCOPED_TRACE(form.toStdString());
            QWidget* opened = openFormLoaded(form);
            auto* w = qobject_cast<frmRecordFrame*>(opened);
            if (!w) {
                if (opened)
                    closeWindow(opened);
                continue;
            }
            ++windows;
            check(w);
            closeWindow(w);
        }
        EXPECT_GT(windows, 0);
    }
};

} // namespace

// Each record window opens with the keyboard in its name box, so the first key typed is a name:
// the recipe and the ledger account opened on Delete (a Space asked to delete, and Enter said OK),
// the category in its ledger account list (the first letter relinked it). No button that deletes
// is the first focus or the default one.
TEST_F(FirstFocusAndTab, EveryRecordWindowOpensWithTheKeyboardInItsNameBox)
{
    eachRecordWindow([](frmRecordFrame* w) {
        activate(w);
        EXPECT_TRUE(inNameBox(w)) << "opens with the keyboard in " << nameOf(focus());
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!deletes(b))
                continue;
            EXPECT_FALSE(b->isDefault()) << nameOf(b);
            EXPECT_FALSE(b->autoDefault()) << nameOf(b);
            EXPECT_FALSE(b->hasFocus()) << nameOf(b);
        }
    });
}

// From the name box Tab goes round every input the window shows, each once, and comes back:
// on the purchase it went round the payment and two buttons and never came back to the name,
// the dates or the tabs. Shift+Tab goes the same round backwards.
TEST_F(FirstFocusAndTab, TabFromTheNameBoxMeetsEveryInputOnceAndComesBack)
{
    eachRecordWindow([](frmRecordFrame* w) {
        activate(w);
        if (!inNameBox(w))
            w->cboName()->setFocus();
        const QList<QWidget*> inputs = shownInputs(w);
        const QList<QWidget*> forwards = round(w, inputs, false);
        QList<QWidget*> missed;
        for (QWidget* input : inputs)
            if (input != w->cboName() && !forwards.contains(input))
                missed << input;
        EXPECT_TRUE(missed.isEmpty()) << "Tab never reaches " << names(missed).toStdString() << "; it went "
                                      << names(forwards).toStdString();
        QList<QWidget*> twice;
        for (QWidget* input : forwards)
            if (forwards.count(input) > 1 && !twice.contains(input))
                twice << input;
        EXPECT_TRUE(twice.isEmpty()) << "Tab meets again " << names(twice).toStdString();
        EXPECT_FALSE(forwards.contains(nullptr)) << "Tab stops on something that is no input: "
                                                 << names(forwards).toStdString();

        QList<QWidget*> backwards = round(w, inputs, true);
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(names(backwards).toStdString(), names(forwards).toStdString()) << "Shift+Tab goes another round";
    });
}

// A window designed with its own order keeps it: the purchase reads down the name's column and
// then down the dates and the payment, the purchased item down its details; after them the
// buttons below the tabs, the tab strip, and the name again.
TEST_F(FirstFocusAndTab, AWindowsOwnOrderIsKeptAndTheRoundGoesOnToTheButtonsAndTabs)
{
    struct Case {
        const char* form;
        QStringList fields;   // from the name box on, the window's own order
    };
    const Case cases[] = {
        {"frmPurchase",
         {"txtDescription", "txtPurchaseDate", "txtDeliveryDate", "txtDeliveryCost", "cboBank", "lstBankAccounts", "cboPayBy",
          "txtWithdrawAmt"}},
        {"frmPurchasedItem", {"txtDescription", "cboShop", "cboCategoryGroup", "cboPurchaseHistoryPeriod", "cboPurchaseRequiredDays"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* w = openRecordWindow(QString::fromLatin1(c.form));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(inNameBox(w)) << nameOf(focus());
        QStringList met;
        for (int i = 0; i < 40 && (i == 0 || !inNameBox(w)); ++i) {
            key(Qt::Key_Tab);
            // The control by its name: a number box's edit by its box's.
            QWidget* at = focus();
            while (at && (at->objectName().isEmpty() || at->objectName().startsWith(QStringLiteral("qt_"))
                          || qobject_cast<ctlNumericText*>(at->parentWidget())))
                at = at->parentWidget();
            met << (at ? at->objectName() : QString());
        }
        const std::string all = met.join(u' ').toStdString();
        ASSERT_EQ(met.value(met.size() - 1), QStringLiteral("cboName")) << all;
        EXPECT_EQ(met.mid(0, c.fields.size()), c.fields) << all;
        // Then the enabled buttons below the tabs, Close among them, and the tab strip last.
        const QStringList rest = met.mid(c.fields.size());
        EXPECT_TRUE(rest.contains(QStringLiteral("cmdClose"))) << all;
        EXPECT_EQ(rest.value(rest.size() - 2), QStringLiteral("sstDetails")) << all;
        closeWindow(w);
    }
}
