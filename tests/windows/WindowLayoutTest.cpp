#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/RegisterWindows.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <string>
#include <vector>

using namespace cw;

namespace {

// A desktop's main window: offscreen the frame starts small, and a maximised child of it is too
// narrow for a control to run into its neighbour.
constexpr int kDesktopWidth = 1600;
constexpr int kDesktopHeight = 1000;
// Rectangles that meet by a few pixels (a border drawn on a border) are not a fault a user sees.
constexpr int kTolerance = 3;

// What a user takes for one control. Anything inside one of these (a grid's scroll bars and
// header, a combo's editor, a spin box's line edit) is part of it, not a control of its own, and
// so is what a tab bar, a scroll bar or a calendar holds.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

bool insideComposite(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p)
            || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QHeaderView*>(p))
            return true;
    return false;
}

// Inside a scroll area's viewport a control may lie outside the part shown: the user scrolls to it.
bool insideScrollArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The visible leaf controls of the window: what a user sees and clicks. A label without text or
// picture shows nothing, and a splitter's drag bar is meant to lie across its neighbours' edges.
QList<QWidget*> visibleControls(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !isControl(c) || insideComposite(c, window)
            || c->objectName().contains(QLatin1String("plitter")))
            continue;
        if (auto* label = qobject_cast<QLabel*>(c); label && label->text().trimmed().isEmpty() && label->pixmap().isNull())
            continue;
        out << c;
    }
    return out;
}

QRect rectIn(const QWidget* c, const QWidget* window)
{
    return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
}

QString describe(const QWidget* c, const QWidget* window)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(c))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(c))
        text = button->text();
    text = text.remove(QLatin1Char('&')).simplified().left(24);
    const QRect r = rectIn(c, window);
    return QStringLiteral("%1 (%2%3, %4,%5 %6x%7)")
        .arg(c->objectName().isEmpty() ? QStringLiteral("<unnamed>") : c->objectName(),
             QString::fromLatin1(c->metaObject()->className()),
             text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The frame or page `c` stands in that cuts part of it off, the window itself included; nullptr
// when it shows whole. Inside a scroll area the user scrolls to what is not shown.
const QWidget* cutOffBy(const QWidget* c, const QWidget* window)
{
    if (insideScrollArea(c, window))
        return nullptr;
    const QRect r = rectIn(c, window);
    for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
        const QRect holder = (p == window ? p->rect() : rectIn(p, window))
                                 .adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
        if (!holder.contains(r))
            return p;
        if (p == window)
            break;
    }
    return nullptr;
}

// Every pair of visible controls lying one over the other, and every control that reaches past
// the window's edge or the frame or page it stands in, as the window shows now.
QStringList layoutFaults(QWidget* window, const QString& where)
{
    QStringList out;
    const QList<QWidget*> controls = visibleControls(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a = rectIn(controls[i], window);
        if (const QWidget* holder = cutOffBy(controls[i], window); holder == window)
            out << QStringLiteral("%1: %2 leaves the window (%3x%4)")
                       .arg(where, describe(controls[i], window))
                       .arg(window->width())
                       .arg(window->height());
        else if (holder)
            out << QStringLiteral("%1: %2 is cut off by %3 (%4)")
                       .arg(where, describe(controls[i], window),
                            holder->objectName().isEmpty() ? QStringLiteral("<unnamed>") : holder->objectName(),
                            QString::fromLatin1(holder->metaObject()->className()));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect both = a.intersected(rectIn(controls[j], window));
            if (both.width() > kTolerance && both.height() > kTolerance)
                out << QStringLiteral("%1: %2 over %3").arg(where, describe(controls[i], window), describe(controls[j], window));
        }
    }
    return out;
}

// The registered form names, read from a registry filled for the purpose: the cases are listed
// before any test has made its household.
std::vector<std::string> registeredForms()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.clear();
    registerAllWindows();
    std::vector<std::string> forms;
    for (const QString& form : registry.formNames())
        forms.push_back(form.toStdString());
    registry.clear();
    return forms;
}

class WindowLayout : public test::WindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    static void maximise(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
        else
            window->window()->showMaximized();
        settle();
        settle();
    }

    // The faults of the page shown, then of every other page of every tab set the window shows,
    // each page named; a screenshot of each page when `shots` names them.
    QStringList faultsOnEveryPage(QWidget* window, const QString& size, const QString& shots)
    {
        QStringList faults = layoutFaults(window, size);
        if (!shots.isEmpty())
            saveGrab(window->window(), shots);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                    continue;
                tabs->setCurrentIndex(page);
                settle();
                const QString tab = tabs->tabText(page).remove(QLatin1Char('&'));
                const QString where = QStringLiteral("%1, %2 tab \"%3\"").arg(size, tabs->objectName(), tab);
                for (const QString& fault : layoutFaults(window, where))
                    if (!faults.contains(fault))
                        faults << fault;
                if (!shots.isEmpty())
                    saveGrab(window->window(), QStringLiteral("%1-%2-%3").arg(shots, tabs->objectName()).arg(page));
            }
            tabs->setCurrentIndex(shown);
            settle();
        }
        return faults;
    }
};

} // namespace

// The rule itself, on a window made for it: what it finds and what it leaves alone.
TEST(WindowLayoutRule, FindsControlsOverOneAnotherOrOutsideAndLeavesCompositesAlone)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmMade"));
    window.resize(400, 300);
    auto place = [&window](QWidget* w, const char* name, QRect at) {
        w->setParent(&window);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(at);
        return w;
    };
    place(new QLabel(QStringLiteral("Name:")), "lblName", {10, 10, 80, 20});
    place(new QLineEdit, "txtName", {60, 12, 200, 20});                    // over the label
    place(new QPushButton(QStringLiteral("Go")), "cmdGo", {350, 40, 100, 24});   // past the right edge
    place(new QLabel, "lblEmpty", {10, 40, 300, 20});                       // shows nothing
    QWidget* frame = place(new QWidget, "fraTotals", {200, 80, 100, 30});
    auto* total = new QLabel(QStringLiteral("Total:"), frame);               // past the frame's edge
    total->setObjectName(QStringLiteral("lblTotal"));
    total->setGeometry(60, 5, 80, 20);
    auto* combo = qobject_cast<QComboBox*>(place(new QComboBox, "cboKind", {10, 80, 150, 24}));
    combo->setEditable(true);                                                // its editor is its own part
    auto* tabs = qobject_cast<QTabWidget*>(place(new QTabWidget, "sstDetails", {10, 120, 380, 170}));
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Details"));
    auto* inside = new QLineEdit(page);                                      // on the page, under the tab bar's row
    inside->setObjectName(QStringLiteral("txtInside"));
    inside->setGeometry(5, 5, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QStringList faults = layoutFaults(&window, QStringLiteral("test"));
    faults.sort();
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(),
              "test: cmdGo (QPushButton \"Go\", 350,40 100x24) leaves the window (400x300)\n"
              "test: lblName (QLabel \"Name:\", 10,10 80x20) over txtName (QLineEdit, 60,12 200x20)\n"
              "test: lblTotal (QLabel \"Total:\", 260,85 80x20) is cut off by fraTotals (QWidget)");
}

// Every window at its first-open size and maximised in a desktop-sized main window, each page of
// its tabs in turn: no two visible controls lie one over the other, and none leaves the window or
// is cut off by the frame or page it stands in.
TEST_P(WindowLayout, NoControlLiesOverAnotherOrLeavesTheWindow)
{
    const QString form = QString::fromStdString(GetParam());
    main().resize(kDesktopWidth, kDesktopHeight);
    settle();
    QWidget* window = openFormLoaded(form);
    ASSERT_NE(window, nullptr);
    QStringList faults = faultsOnEveryPage(window, QStringLiteral("default size"), QString());
    maximise(window);
    faults += faultsOnEveryPage(window, QStringLiteral("maximised"), QStringLiteral("layout-") + form);
    EXPECT_TRUE(faults.isEmpty()) << form.toStdString() << ", " << faults.size() << " faults:\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(registeredForms()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
