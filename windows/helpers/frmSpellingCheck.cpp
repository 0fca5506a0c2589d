/*
 * Checks the text of another control word by word and puts the corrected text back into it. Check
 * takes the control, copies its text into the box and starts the walk; FindNextMisspelled then
 * steps with SelectNextWord and CheckWord until a word is misspelled or the text ends. The
 * selection in the box is the walk's only position, so whatever moves it also decides where the
 * next step begins. Changes stay in the box until WriteBack copies them to the control.
 */
#include "windows/helpers/frmSpellingCheck.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "platform/MessageService.h"
#include "platform/Spelling.h"
#include "shell/services/mduTranslate.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace cw {
namespace {

const QString kNotInDictionary = QStringLiteral("Not in Dictionary:");
const QString kCompleted = QStringLiteral("Checking is completed");

// The word without the blanks and punctuation around it ("list," is "list"): no dictionary knows
// a word with its comma. `lead` and `tail` are the lengths cut off.
QString core(const QString& word, int* lead = nullptr, int* tail = nullptr)
{
    // For "(list)," the loops stop at begin 1 and end 5, which gives "list" with lead 1 and tail
    // 2. Marks inside a word stay, as in "don't"; a word of punctuation alone comes out empty.
    int begin = 0;
    int end = int(word.size());
    while (begin < end && !word.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !word.at(end - 1).isLetterOrNumber())
        --end;
    if (lead)
        *lead = begin;
    if (tail)
        *tail = int(word.size()) - end;
    return word.mid(begin, end - begin);
}

} // namespace

frmSpellingCheck::frmSpellingCheck(QWidget* parent) : HelperWindow(QStringLiteral("frmSpellingCheck"), 5520, 4350, parent)
{
    setWindowTitle(QStringLiteral("Spelling Check"));
    m_caption = new QLabel(kNotInDictionary, this);
    m_caption->setObjectName(QStringLiteral("lblCheckCaption"));
    m_txtCheck = new QTextEdit(this);
    m_txtCheck->setObjectName(QStringLiteral("txtCheck"));
    m_txtCheck->setAcceptRichText(false);
    m_txtCheck->setPlainText(QStringLiteral("Text1"));
    auto* suggestionsLabel = new QLabel(QStringLiteral("Suggestions:"), this);
    suggestionsLabel->setObjectName(QStringLiteral("Label2"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("lstSuggestions"));
    m_suggestions->setToolTip(QStringLiteral("Double click to replace with this word"));
    // The position in this list is the index that onAction switches on, so the two have to change
    // together.
    const char* captions[] = {"&Ignore", "&Change", "&Replace", "&Start", "C&lose"};
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        m_cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        connect(m_cmdAction[i], &QPushButton::clicked, this, [this, i] { onAction(i); });
        buttons->addWidget(m_cmdAction[i]);
    }
    buttons->addStretch(1);
    // Replace stays off until Change has been pressed once.
    m_cmdAction[2]->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_caption, 0, 0);
    layout->addWidget(m_txtCheck, 1, 0);
    layout->addWidget(suggestionsLabel, 2, 0);
    layout->addWidget(m_suggestions, 3, 0);
    layout->addLayout(buttons, 1, 1, 3, 1);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);

    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_cmdAction[1]->setEnabled(item && !item->text().isEmpty());
    });
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!item)
            return;
        ChangeWord(item->text());
        FindNextMisspelled();
    });
    // A word the user selects in the box is checked at once: its suggestions replace those of
    // the word checked before, which "&Change" would otherwise put in its place.
    m_txtCheck->installEventFilter(this);
    // A QTextEdit gets its key events itself but its mouse events through the viewport, so both
    // need the filter.
    m_txtCheck->viewport()->installEventFilter(this);
    mduFormLib::TranslateForm(this);
}

frmSpellingCheck::~frmSpellingCheck() = default;

bool frmSpellingCheck::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyUp = watched == m_txtCheck && event->type() == QEvent::KeyRelease;
    const bool mouseUp = watched == m_txtCheck->viewport() && event->type() == QEvent::MouseButtonRelease;
    // The key or button that made the selection has made it by its release.
    if (keyUp || mouseUp)
        CheckSelection();
    return HelperWindow::eventFilter(watched, event);
}

void frmSpellingCheck::CheckSelection()
{
    const QString selected = CurrentWord();
    if (selected.trimmed().isEmpty())
        return;
    CheckWord(selected);
    // Change comes back on when the user clicks one of the new suggestions.
    m_cmdAction[1]->setEnabled(false);
}

// Climbs from the focused widget through its parents, up to and including `within`, and returns
// the first control whose text can be checked, or null. A null `focus` gives null as well.
QObject* frmSpellingCheck::CheckableControl(QWidget* focus, QWidget* within)
{
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<ctlEditGrid*>(w) || qobject_cast<TypeCombo*>(w))
            return w;
        if (qobject_cast<ctlFlexGrid*>(w)) {
            // The grid inside an editable grid answers for the editable grid.
            if (auto* edit = qobject_cast<ctlEditGrid*>(w->parentWidget()))
                return edit;
            return w;
        }
        // The line edit inside a combo box is passed over, so that the climb can reach the
        // TypeCombo around it.
        if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()))
            return w;
        if (qobject_cast<QTextEdit*>(w))
            return w;
        if (w == within)
            break;
    }
    return nullptr;
}

// A selection takes precedence over the whole text. WriteBack makes the same choice for line
// edits, text edits and combos, so the corrected text returns to the place it was taken from.
QString frmSpellingCheck::TextOf(const QObject* control)
{
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return line->hasSelectedText() ? line->selectedText() : line->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(control)) {
        const QTextCursor cursor = edit->textCursor();
        // selectedText() marks paragraph breaks with U+2029, while toPlainText() uses line feeds;
        // the replacement makes both the same.
        return cursor.hasSelection() ? cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                     : edit->toPlainText();
    }
    if (auto* combo = qobject_cast<const TypeCombo*>(control)) {
        const QLineEdit* line = combo->lineEdit();
        if (line)
            return line->hasSelectedText() ? line->selectedText() : line->text();
        return combo->currentText();
    }
    if (auto* edit = qobject_cast<const ctlEditGrid*>(control))
        return edit->GetComboEditText();
    if (auto* grid = qobject_cast<const ctlFlexGrid*>(control))
        return grid->TextMatrix(grid->Row(), grid->Col());
    return QString();
}

// The result is an empty string on each path; the outcome shows in the window, which closes when
// there is no text or the dictionary can't be loaded.
QString frmSpellingCheck::Check(QObject* objCurrent)
{
    m_target = objCurrent;
    const QString text = TextOf(objCurrent);
    if (text.trimmed().isEmpty()) {
        unload();
        return QString();
    }
    // The dictionary is loaded at the first check with text in it. A failed load leaves m_ready
    // false, so a later call tries again.
    if (!m_ready) {
        QString error;
        if (!spelling().load(&error)) {
            messages().show({.title = QStringLiteral("Cartwise"),
                             .text = QStringLiteral("Load spelling check error \r\n") + error,
                             .icon = MsgIcon::Exclamation});
            unload();
            return QString();
        }
        m_ready = true;
    }
    m_txtCheck->setPlainText(text);
    setSelection(0, 0);
    FindNextMisspelled();
    return QString();
}

QString frmSpellingCheck::CurrentWord() const
{
    return m_txtCheck->textCursor().selectedText();
}

// Both ends are clamped to the text, so a start or length past the end is allowed: in an empty
// box, (1, 0) becomes position 0.
void frmSpellingCheck::setSelection(int start, int length)
{
    QTextCursor cursor = m_txtCheck->textCursor();
    const int size = int(m_txtCheck->toPlainText().size());
    cursor.setPosition(std::clamp(start, 0, size));
    cursor.setPosition(std::clamp(start + length, 0, size), QTextCursor::KeepAnchor);
    m_txtCheck->setTextCursor(cursor);
}

// True means misspelled, even when the dictionary offers no suggestions. The list is emptied
// first, so a correct word leaves none from the word before.
bool frmSpellingCheck::CheckWord(const QString& word)
{
    m_suggestions->clear();
    const QString asked = core(word);
    if (asked.isEmpty() || !spelling().isMisspelled(asked))
        return false;
    m_suggestions->addItems(spelling().suggestions(asked));
    return true;
}

QString frmSpellingCheck::SelectNextWord()
{
    const QString text = m_txtCheck->toPlainText();
    const int length = int(text.size());
    QTextCursor cursor = m_txtCheck->textCursor();
    int start = cursor.selectionStart();
    int selected = cursor.selectionEnd() - start;
    if (start >= length) {
        start = 0;
        selected = 0;
    }
    const int end = start + selected;
    m_completed = false;
    // In "Buy milk now" the first step starts at end 0, finds the blank at 3 and selects "Buy".
    // From end 3 it finds the blank at 8 and selects 4 to 8, "milk". From end 8 there is no
    // further blank, so the rest, "now", is selected. From end 12 nothing is left and the walk is
    // completed.
    const int blank = end + 1 <= length ? int(text.indexOf(QLatin1Char(' '), end + 1)) : -1;
    // Skips the blank that ended the previous word. Two blanks in a row give an empty selection,
    // which FindNextMisspelled steps over.
    const int from = end > 0 ? end + 1 : 0;
    if (blank > 0) {
        m_caption->setText(kNotInDictionary);
        setSelection(from, blank - from);
    } else if (end + 1 < length) {
        setSelection(from, length - from);
    } else {
        // An empty selection, so that CurrentWord returns no word once the walk is over.
        setSelection(1, 0);
        m_caption->setText(kCompleted);
        m_completed = true;
    }
    return CurrentWord();
}

void frmSpellingCheck::FindNextMisspelled()
{
    m_cmdAction[1]->setEnabled(false);
    QString word = SelectNextWord();
    if (m_completed)
        return;
    // Blank selections and correct words are both passed over. The loop ends on a misspelled word,
    // which stays selected for ChangeWord, or when SelectNextWord sets m_completed.
    while (word.trimmed().isEmpty() || !CheckWord(word)) {
        word = SelectNextWord();
        m_suggestions->clear();
        if (m_completed)
            break;
    }
    if (m_suggestions->count() > 0)
        m_suggestions->setCurrentRow(0);
}

void frmSpellingCheck::ChangeWord(const QString& suggestion)
{
    QTextCursor cursor = m_txtCheck->textCursor();
    if (!cursor.hasSelection())
        return;
    // The punctuation around the word stays where it was.
    const QString word = cursor.selectedText();
    int lead = 0;
    int tail = 0;
    core(word, &lead, &tail);
    // insertText replaces the selection: "lsit," with the suggestion "list" has lead 0 and tail 1
    // and becomes "list,".
    cursor.insertText(word.left(lead) + suggestion + word.right(tail));
    // Leaves the caret behind the inserted word, so the next step goes on from there whether the
    // new word is longer or shorter.
    m_txtCheck->setTextCursor(cursor);
}

bool frmSpellingCheck::WriteBack()
{
    QObject* target = m_target;
    const QString text = m_txtCheck->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        // insert() puts the text in place of the selection, while setText() replaces the whole
        // content.
        if (line->hasSelectedText())
            line->insert(text);
        else
            line->setText(text);
    } else if (auto* edit = qobject_cast<QTextEdit*>(target)) {
        QTextCursor cursor = edit->textCursor();
        if (cursor.hasSelection())
            cursor.insertText(text);
        else
            edit->setPlainText(text);
    } else if (auto* combo = qobject_cast<TypeCombo*>(target)) {
        QLineEdit* line = combo->lineEdit();
        if (line && line->hasSelectedText())
            line->insert(text);
        else
            combo->setText(text);
    } else if (auto* editGrid = qobject_cast<ctlEditGrid*>(target)) {
        editGrid->setTextMatrix(editGrid->Grid()->Row(), editGrid->Grid()->Col(), text);
    } else if (auto* grid = qobject_cast<ctlFlexGrid*>(target)) {
        grid->setTextMatrix(grid->Row(), grid->Col(), text);
    }
    return true;
}

void frmSpellingCheck::onAction(int index)
{
    switch (index) {
    case 0: FindNextMisspelled(); break;
    // With no current suggestion the word stays as it is and the walk still moves on.
    case 1: {
        QListWidgetItem* item = m_suggestions->currentItem();
        if (item)
            ChangeWord(item->text());
        FindNextMisspelled();
        m_cmdAction[2]->setEnabled(true);
        break;
    }
    case 2:
        if (WriteBack())
            unload();
        break;
    // Starts again from the first word of the box, so corrections already made are kept.
    case 3:
        setSelection(0, 0);
        FindNextMisspelled();
        break;
    default: unload(); break;
    }
}

void frmSpellingCheck::unload()
{
    // Closes the frame around this window if there is one, otherwise the window itself.
    if (QWidget* frame = helperFrame(this); frame && frame != this)
        frame->close();
    else
        close();
}

} // namespace cw
