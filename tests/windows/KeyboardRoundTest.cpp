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
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace cw;
using namespace cw::test;

namespace {

// What the keyboard meets in every window, walked from the registry: where it is when a record
// window opens, where Tab takes it, and Esc on a helper box.
class KeyboardRound : public WindowTest {
protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    static std::string nameOf(const QWidget* w)
    {
        if (!w)
            return "nothing";
        std::string name = w->objectName().toStdString();
        for (const QWidget* p = w->parentWidget(); name.empty() && p; p = p->parentWidget())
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
    static bool deletes(const QPushButton* b)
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
            const bool typed = qobject_cast<QLineEdit*>(w) || (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly())
                               || (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->isReadOnly())
                               || (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
            const bool chosen = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w)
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
    // The input of `inputs` that holds the keyboard now, or nullptr.
    static QWidget* inputWithFocus(const QList<QWidget*>& inputs)
    {
        for (QWidget* input : inputs)
            if (focus() && (focus() == input || input->isAncestorOf(focus())))
                return input;
        return nullptr;
    }
    // Tab (or Shift+Tab) from the name box until the keyboard is back in it: the inputs in the
    // order met. A round that does not come back ends after twice as many keys as inputs.
    static QList<QWidget*> round(frmRecordFrame* w, const QList<QWidget*>& inputs, bool backwards)
    {
        QList<QWidget*> met;
        for (int i = 0; i < 2 * inputs.size() + 400; ++i) {
            key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            if (inNameBox(w))
                return met;
            // Tab goes through a grid's cells before it leaves the grid: one visit.
            QWidget* at = inputWithFocus(inputs);
            if (met.isEmpty() || met.back() != at)
                met << at;
        }
        ADD_FAILURE() << (backwards ? "Shift+Tab" : "Tab") << " never came back to the name box; last at "
                      << nameOf(focus());
        return met;
    }
    static void closeWindow(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
    }
};

} // namespace

// Each record window opens with the keyboard in its name box, so the first key typed is a name:
// the recipe and the ledger account opened on Delete (a Space asked to delete, and Enter said OK),
// the category in its ledger account list (the first letter relinked it). No button that deletes
// is the first focus or the default. From the name box Tab goes round every input the window
// shows, each once, and comes back; Shift+Tab goes the same round backwards.
TEST_F(KeyboardRound, EveryRecordWindowOpensInItsNameBoxAndTabGoesRoundEveryInputOnce)
{
    int windows = 0;
    for (const QString& form : WindowRegistry::instance().formNames()) {
        SCOPED_TRACE(form.toStdString());
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(form));
        if (!w) {
            if (QWidget* other = WindowRegistry::instance().findForm(form))
                closeWindow(other);
            continue;
        }
        ++windows;
        activate(w);
        EXPECT_TRUE(inNameBox(w)) << "opens with the keyboard in " << nameOf(focus());
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!deletes(b))
                continue;
            EXPECT_FALSE(b->isDefault()) << nameOf(b);
            EXPECT_FALSE(b->autoDefault()) << nameOf(b);
            EXPECT_FALSE(b->hasFocus()) << nameOf(b);
        }

        const QList<QWidget*> inputs = shownInputs(w);
        if (!inNameBox(w))
            w->cboName()->setFocus();
        const QList<QWidget*> forwards = round(w, inputs, false);
        QStringList missed;
        for (QWidget* input : inputs)
            if (input != w->cboName() && !forwards.contains(input))
                missed << QString::fromStdString(nameOf(input));
        EXPECT_TRUE(missed.isEmpty()) << "Tab never reaches " << missed.join(QStringLiteral(", ")).toStdString();
        QStringList twice;
        for (QWidget* input : forwards)
            if (forwards.count(input) > 1 && !twice.contains(QString::fromStdString(nameOf(input))))
                twice << QString::fromStdString(nameOf(input));
        EXPECT_TRUE(twice.isEmpty()) << "Tab meets again " << twice.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(forwards.contains(nullptr)) << "Tab stops on something that is no input";

        QList<QWidget*> backwards = round(w, inputs, true);
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, forwards) << "Shift+Tab goes another round";
        closeWindow(w);
    }
    EXPECT_GT(windows, 0);
}

// The purchase's details read in two columns: the name and description, then the dates and the
// payment, then the buttons and the tabs. Tab went round the payment and the buttons only and
// never came back to the name, the dates or the tabs.
TEST_F(KeyboardRound, ThePurchaseDetailsAreReadColumnByColumn)
{
    auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(QStringLiteral("frmPurchase")));
    ASSERT_NE(w, nullptr);
    activate(w);
    ASSERT_TRUE(inNameBox(w)) << nameOf(focus());
    QStringList met;
    for (int i = 0; i < 40 && (i == 0 || !inNameBox(w)); ++i) {
        key(Qt::Key_Tab);
        // The control by its name: a number box's inner edit and the tab strip of the tab control
        // by their owners'.
        QWidget* at = focus();
        while (at && (at->objectName().isEmpty() || at->objectName().startsWith(QStringLiteral("qt_"))
                      || qobject_cast<ctlNumericText*>(at->parentWidget())))
            at = at->parentWidget();
        met << (at ? at->objectName() : QString());
    }
    ASSERT_EQ(met.value(met.size() - 1), QStringLiteral("cboName")) << met.join(u' ').toStdString();
    const QStringList details = {QStringLiteral("txtDescription"), QStringLiteral("txtPurchaseDate"),
                                 QStringLiteral("txtDeliveryDate"), QStringLiteral("txtDeliveryCost"),
                                 QStringLiteral("cboBank"),          QStringLiteral("lstBankAccounts"),
                                 QStringLiteral("cboPayBy"),         QStringLiteral("txtWithdrawAmt")};
    EXPECT_EQ(met.mid(0, details.size()), details) << met.join(u' ').toStdString();
    // Then the enabled buttons below the tabs, left to right, and the tab strip before the name.
    const QStringList rest = met.mid(details.size());
    ASSERT_GE(rest.size(), 3) << met.join(u' ').toStdString();
    EXPECT_TRUE(rest.contains(QStringLiteral("cmdClose"))) << met.join(u' ').toStdString();
    EXPECT_EQ(rest.value(rest.size() - 2), QStringLiteral("sstDetails")) << met.join(u' ').toStdString();
}

// Esc closes every helper box, whichever of its controls has the keyboard, as it closes a dialog.
TEST_F(KeyboardRound, EscClosesEveryHelperBox)
{
    int helpers = 0;
    for (const QString& form : WindowRegistry::instance().formNames()) {
        SCOPED_TRACE(form.toStdString());
        QWidget* w = openForm(form);
        ASSERT_NE(w, nullptr);
        if (qobject_cast<frmRecordFrame*>(w)) {
            closeWindow(w);
            continue;
        }
        ++helpers;
        // Closed, a helper's frame may be gone.
        QPointer<QWidget> frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        QPointer<QWidget> window = w;
        ASSERT_TRUE(frame->isVisible());
        activate(w);
        // A person whose helper opened without the keyboard clicks into it first.
        if (!focus() || !w->isAncestorOf(focus()))
            for (QWidget* control : w->findChildren<QWidget*>())
                if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::ClickFocus)) {
                    clickAt(control, QPoint(2, 2));
                    break;
                }
        ASSERT_TRUE(focus() && (focus() == w || w->isAncestorOf(focus()))) << "the keyboard is at " << nameOf(focus());
        const std::string at = nameOf(focus());
        key(Qt::Key_Escape);
        EXPECT_FALSE(frame && frame->isVisible()) << "Esc at " << at << " left it open";
        if (frame && frame->isVisible() && window)
            closeWindow(window);
    }
    EXPECT_GT(helpers, 0);
}
