#pragma once

#include <QTextEdit>

namespace cw {

// The notes box of the record windows: a text edit whose content is read and written as rich
// text format through `TextRTF`, the form the databases keep notes and recipe texts in.
class ctlRichText : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString TextRTF READ TextRTF WRITE setTextRTF)
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit ctlRichText(QWidget* parent = nullptr);

    // The text as it was given while the shown document still reads the same, so a save of a
    // record whose notes the user left alone writes them back unchanged (a plain or empty note
    // stays plain); otherwise the document written as rich text.
    QString TextRTF() const;
    // A stored text that is not rich text (an old plain note) is shown as plain text.
    void setTextRTF(const QString& rtf);
    // Whether the shown document reads differently from the text last given: the one rule a
    // window asks before it counts its notes as unsaved, so a note shown and left alone is never
    // taken for a change.
    bool ChangedSinceGiven() const;
    // What the box shows now counts as given, e.g. once a window has cleared it for a new record.
    void TakeShownAsGiven();

    QString Text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

private:
    QString m_given;       // the text last given to setTextRTF
    QString m_givenShown;  // that text as the shown document writes it
};

} // namespace cw
