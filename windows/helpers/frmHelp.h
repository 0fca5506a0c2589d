#pragma once

#include "shell/services/mduHelp.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace cw {

// The program's help: the pages of the Help folder with their links, the contents, and the
// index of the pages' keywords with a box that looks a word up. One window for the whole run,
// beside the main window rather than inside it, so a page stays readable next to the window it
// is about.
class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    // The one help window, made on first use (owned by the main window when there is one).
    static frmHelp* Open();

    // A page of the Help folder (an anchor after "#" allowed), shown and brought to the front.
    Q_INVOKABLE bool ShowPage(const QString& path);
    // The index, its search box ready for a word.
    Q_INVOKABLE void ShowIndex();

    QTextBrowser* txtPage() const { return m_page; }
    QLineEdit* txtIndex() const { return m_lookFor; }
    QListWidget* lstIndex() const { return m_index; }
    // The page shown (its file path), empty before the first.
    QString currentPage() const;

private:
    void bringToFront();
    void loadIndex();
    void lookUp(const QString& text);
    void openIndexEntry(int row);
    void followLink(const QUrl& url);

    QTextBrowser* m_page = nullptr;
    QLineEdit* m_lookFor = nullptr;
    QListWidget* m_index = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QList<mduFormLib::HelpIndexEntry> m_entries;
};

} // namespace cw
