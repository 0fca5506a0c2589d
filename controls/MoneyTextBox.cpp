/*
 * Keeps a line edit to texts that read as an amount, through an event filter owned by the box.
 * Printable keys are checked before the box sees them; anything that arrives another way, such as
 * a paste, is judged when the entry settles. Settling happens on Enter, on loss of focus or when a
 * window asks for it, and either accepts the text as the new fallback or puts the last accepted
 * one back with a balloon.
 */
#include "controls/MoneyTextBox.h"

#include "controls/CBalloonToolTip.h"
#include "lib/Money.h"
#include "lib/mduLibNumbers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace cw {

namespace {

constexpr const char* kGuardName = "cwMoneyText";

// A text as a balloon names it: a pasted page by its start.
QString named(const QString& text)
{
    constexpr int kLongest = 40;
    const QString t = text.trimmed();
    return t.size() > kLongest ? t.left(kLongest) + QStringLiteral("...") : t;
}

class MoneyTextGuard : public QObject {
public:
    explicit MoneyTextGuard(QLineEdit* box) : QObject(box), m_box(box), m_kept(box->text())
    {
        setObjectName(QString::fromLatin1(kGuardName));
        box->installEventFilter(this);
        // A text the window puts into the box is what it holds until the person types.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            // While the box has focus a change counts as typing and must not replace the fallback,
            // or a refused entry would be restored to itself.
            if (!m_box->hasFocus())
                m_kept = text;
        });
    }

    void settle()
    {
        const QString text = m_box->text();
        // A blank text is accepted without being read as a number and becomes the fallback, so a
        // later refusal empties the box again.
        if (text == m_kept || text.trimmed().isEmpty()) {
            m_kept = text;
            return;
        }
        const QString kept = m_kept.trimmed().isEmpty() ? QStringLiteral("what it held") : m_kept;
        double amount = 0;
        if (!mduLib::ReadNumber(text, amount)) {
            refuse(QStringLiteral("\"%1\" is not a number; the box keeps %2.").arg(named(text), kept));
            return;
        }
        if (!Money::Holds(amount)) {
            // A figure no double holds to the cent would be stored as another number.
            refuse(QStringLiteral("\"%1\" cannot be taken: an amount runs from %2; the box keeps %3.")
                       .arg(named(text), Money::RangeText(), kept));
            return;
        }
        m_kept = text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            m_kept = m_box->text();
            break;
        case QEvent::FocusOut:
            settle();
            break;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // The filter runs ahead of the box, so whatever the box does on Enter already
                // finds the settled text.
                settle();
                break;
            }
            const QString key = ke->text();
            const bool shortcut = ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
            if (key.size() != 1 || !key.at(0).isPrint() || shortcut || m_box->isReadOnly())
                break;
            const QString before = m_box->text();
            const QString after = textWith(key);
            // Only the step from a possible number to an impossible one is blocked; a text already
            // beyond repair by this test, say a pasted one, still takes keys so it can be edited.
            if (mduLib::IsNumberInTheMaking(before) && !mduLib::IsNumberInTheMaking(after)) {
                say(QStringLiteral("Key Not Taken"),
                    QStringLiteral("\"%1\" cannot be a number; the key \"%2\" is not taken.").arg(named(after), key));
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QString textWith(const QString& inserted) const
    {
        // With "23" selected in "1234", the key "5" gives "154"; with no selection and the cursor
        // after the "2", it gives "12534".
        QString text = m_box->text();
        if (m_box->hasSelectedText())
            return text.replace(m_box->selectionStart(), m_box->selectedText().size(), inserted);
        return text.insert(m_box->cursorPosition(), inserted);
    }

    void say(const QString& title, const QString& message) const
    {
        if (gBalloonToolTip && m_box->isVisible())
            gBalloonToolTip->ShowWarningBeside(m_box, title, message, m_box->rect());
    }

    void refuse(const QString& message)
    {
        say(QStringLiteral("Entry Replaced"), message);
        m_box->setText(m_kept);
    }

    QLineEdit* m_box;
    QString m_kept;
};

MoneyTextGuard* guardOf(const QLineEdit* box)
{
    // The class has no Q_OBJECT, so the search tells the guard by its object name alone; no other
    // direct child of the box may carry that name.
    return box ? box->findChild<MoneyTextGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void HoldMoneyIn(QLineEdit* box)
{
    // A second guard would filter each key twice, so a repeated call changes nothing.
    if (box && !guardOf(box))
        new MoneyTextGuard(box);
}

bool HoldsMoney(const QLineEdit* box)
{
    return guardOf(box) != nullptr;
}

void SettleMoneyText(QLineEdit* box)
{
    if (MoneyTextGuard* guard = guardOf(box))
        guard->settle();
}

} // namespace cw
