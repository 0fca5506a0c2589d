#pragma once

#include "windows/helpers/HelperWindow.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace cw {

// Checks the spelling of the text of one control (a text box, a rich text box, the type-ahead
// box, a grid's current cell): the text is copied into the window, stepped through word by
// word, corrected from the engine's suggestions and written back on Replace.
class frmSpellingCheck : public HelperWindow {
    Q_OBJECT
public:
    explicit frmSpellingCheck(QWidget* parent = nullptr);
    ~frmSpellingCheck() override;

    // Starts a check of the control's text (its selection when it has one); nothing is shown
    // when there is no text. Always an empty text.
    Q_INVOKABLE QString Check(QObject* objCurrent);
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }

    // The text a control offers to the check: the selection of a text box (else its text), a
    // grid's current cell, an editable grid's combo text; empty for anything else.
    static QString TextOf(const QObject* control);
    // The control among the focus widget and its parents that holds checkable text, or nullptr.
    static QObject* CheckableControl(QWidget* focus, QWidget* within);

    QLabel* lblCheckCaption() const { return m_caption; }
    QTextEdit* txtCheck() const { return m_txtCheck; }
    QListWidget* lstSuggestions() const { return m_suggestions; }
    QPushButton* cmdAction(int i) const { return m_cmdAction[i]; }
    bool Completed() const { return m_completed; }
    // The selected text of the check box (the current word).
    QString CurrentWord() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected text of the box checked as a word, its suggestions listed (key or mouse up).
    void CheckSelection();
    bool CheckWord(const QString& word);
    QString SelectNextWord();
    void FindNextMisspelled();
    bool WriteBack();
    void ChangeWord(const QString& suggestion);
    void onAction(int index);
    void setSelection(int start, int length);
    void unload();

    QPointer<QObject> m_target;
    bool m_completed = false;
    bool m_ready = false;
    QLabel* m_caption = nullptr;
    QTextEdit* m_txtCheck = nullptr;
    QListWidget* m_suggestions = nullptr;
    QPushButton* m_cmdAction[5] = {};
};

} // namespace cw
