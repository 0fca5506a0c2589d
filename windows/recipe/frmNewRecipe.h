#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace cw {

class ctlRichText;

// "Add New Recipe": names a new recipe book and writes its description, which is saved as
// "<name>.rtf" in the Doc folder for the new book to take. A name that cannot name a book, or
// names one that exists, is refused before anything is written.
class frmNewRecipe : public QDialog {
    Q_OBJECT
public:
    explicit frmNewRecipe(QWidget* parent = nullptr);

    // Shows the dialog modally; the new book's name, or empty when the user cancelled.
    static QString Folioseed(QWidget* parent = nullptr);

    QString result() const { return m_result; }
    // What "Import Recipes" does: checks the name, saves the description, closes. False (the
    // dialog stays, the user told) when the name is refused or the description not written.
    bool confirm();
    // The description box's text popup: cut, copy, paste, delete and its font.
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);

private:
    QLineEdit* m_name = nullptr;
    ctlRichText* m_desc = nullptr;
    QString m_prompt;   // the template's words, as plain text
    QString m_result;
};

} // namespace cw
