#pragma once

#include "shell/mduRecipeBooks.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace cw {

class ctlFlexGrid;
class ctlRichText;

// "Recipe Books": the books on disk, the most recently opened first, the open one in bold, the
// chosen one's description and the web link in it; Open makes the chosen book the open one.
//
// Opening never leaves the program without a book: when the chosen book does not open, the
// book that was open is opened again, the user is told, and the chooser stays.
class frmRecipeBook : public QWidget {
    Q_OBJECT
public:
    explicit frmRecipeBook(QWidget* parent = nullptr);

    // The main window fills the list: ShowReset, one Folioseed per book, ShowRecipeBooks.
    Q_INVOKABLE void ShowReset();
    Q_INVOKABLE void Folioseed(const QString& sShortName, const QString& sName, const QString& sLastAccessDate,
                               const QString& sPath);
    void addBook(const mduCartwise::RecipeBookEntry& book);
    Q_INVOKABLE void ShowRecipeBooks();
    Q_INVOKABLE void GetDescription();
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);

    // Opens the chosen book; true when it is the open book now (the window then closes).
    bool openChosenBook();
    // What this chooser's Open goes on with once the chosen book is open, in place of
    // `s_afterOpen`: the recipe import carries on into that book.
    void setAfterOpen(std::function<void()> afterOpen) { m_afterOpen = std::move(afterOpen); }

    // What runs after a book was opened (the recipe window reloads and comes up); set by the
    // window registration, empty in tests of the chooser alone.
    static inline std::function<void()> s_afterOpen;
    // What runs before the open book is closed for the chosen one: the windows showing a record of
    // it (the recipe, the recipe search) leave it through their one question, so a Yes saves it
    // into the book it belongs to. False when one was kept (Cancel): the open book stays.
    static inline std::function<bool()> s_beforeOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentRow();
    // With "Show Path" on, the folder of the book under the mouse, once per row.
    void showPathBalloon(float x, float y);
    void enableOpenButton();
    // The list as wide as its shown columns need, the window around it.
    void fitGridToColumns(int columnsTwips);
    // Closes the chooser, and its frame when it stands in the main window.
    void unload();

    ctlFlexGrid* m_grid = nullptr;
    ctlRichText* m_desc = nullptr;
    QLabel* m_website = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<mduCartwise::RecipeBookEntry> m_books;
    std::function<void()> m_afterOpen;
    bool m_showPath = false;
    int m_balloonRow = -1;
};

} // namespace cw
