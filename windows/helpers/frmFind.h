#pragma once

#include "windows/helpers/FindSearch.h"
#include "windows/helpers/HelperWindow.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace cw {

class ctlComboBox;

// The Find window: looks for a text in another window's grid or tree (FindText binds it), marks
// what it finds there and reports the end of the control in the status bar. Close hides it;
// target, positions and flags last for the run, the search history as long as the window.
class frmFind : public HelperWindow {
    Q_OBJECT
public:
    explicit frmFind(QWidget* parent = nullptr);
    ~frmFind() override;

    // Binds the window to a grid or tree and starts a new search; iTop and iLeft are not used.
    Q_INVOKABLE void FindText(QObject* ctlMe, int iTop = 0, int iLeft = 0);
    // One press of Find (also Enter in the text box).
    void RunFind();
    // Edit > Find with the keyboard in this window: it stays on the same search, its text
    // selected so that the word typed next replaces it.
    Q_INVOKABLE void BringBack();

    FindSearch& search() { return *m_search; }

protected:
    void placed() override;
    void activationChanged(bool active) override;
    void escapePressed() override;

private:
    void applyDirectionStep();
    void showCaptionForDirection();
    void setDirection(FindSearch::Direction direction);
    void conditionClicked();
    void textChanged();
    void reportEdge(FindSearch::Edge edge);

    // Selected and given the keyboard: what is typed next replaces the last search text.
    void takeKeyboard();
    // Close: the window hides and the keyboard goes back to the control Find was called from.
    void closeWindow();
    // The control Find searches, which gets the keyboard back when Find closes.
    QPointer<QWidget> m_cameFrom;

    std::shared_ptr<FindSearch> m_search;
    // The direction the person chose; one the search turned to at an end lasts until Find is
    // brought back for another search.
    FindSearch::Direction m_chosenDirection = FindSearch::Direction::Down;
    ctlComboBox* m_text = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeText = nullptr;
    QRadioButton* m_down = nullptr;
    QRadioButton* m_up = nullptr;
};

} // namespace cw
