#include "tests/windows/WindowTest.h"

#include "controls/CBalloonToolTip.h"
#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "windows/RegisterWindows.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "windows/frame/frmRecordFrame.h"
#include "cw_test_paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace cw::test {

RealMessageBoxes::RealMessageBoxes() : m_previous(&messages())
{
    // With no service installed, the program's own one answers.
    installMessageService(nullptr);
    m_real = &messages();
    installMessageService(this);
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answerShownBox(); });
}

RealMessageBoxes::~RealMessageBoxes()
{
    installMessageService(m_previous);
}

int RealMessageBoxes::show(const MessageBox& box)
{
    m_shown.append(box);
    ++m_open;
    m_waited = 0;
    m_timer.start();
    const int answer = m_real->show(box);
    if (--m_open == 0)
        m_timer.stop();
    m_answers.append(answer);
    return answer;
}

void RealMessageBoxes::answerShownBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (box->property("cwAnswered").toBool()) {
        // A key that matches none of the box's buttons leaves it open: the test fails, not hangs.
        if (++m_waited == 100) {
            ADD_FAILURE() << "the key did not answer the box: " << box->text().toStdString();
            box->reject();
        }
        return;
    }
    // The key goes where a user's goes: to the focus widget, once the box has taken the focus.
    QWidget* focus = QApplication::focusWidget();
    const bool boxHasFocus = focus && focus->window() == box;
    if (!boxHasFocus && ++m_waited < 100)
        return;
    EXPECT_TRUE(boxHasFocus) << "the box never took the focus: " << box->text().toStdString();
    int key = Qt::Key_Escape;
    if (m_keys.isEmpty())
        ADD_FAILURE() << "a box no key was queued for: " << box->windowTitle().toStdString() << ": "
                      << box->text().toStdString();
    else
        key = m_keys.dequeue();
    box->setProperty("cwAnswered", true);
    m_waited = 0;
    QTest::keyClick(boxHasFocus ? focus : box, Qt::Key(key));
}

bool RealMessageBoxes::input(const InputRequest& request, QString& text)
{
    return m_previous->input(request, text);
}

QString RealMessageBoxes::chooseFile(const FileRequest& request)
{
    return m_previous->chooseFile(request);
}

QStringList RealMessageBoxes::chooseFiles(const FileRequest& request)
{
    return m_previous->chooseFiles(request);
}

namespace {

CBalloonToolTip& programBalloon()
{
    // A stand-in keeps the test running to its own failures once this one is reported.
    static CBalloonToolTip none;
    if (gBalloonToolTip)
        return *gBalloonToolTip;
    ADD_FAILURE() << "the program's start made no balloon";
    return none;
}

} // namespace

TestBalloon::TestBalloon()
    : balloon(programBalloon())
{
    // The program keeps one balloon for its life: what an earlier case showed is not this one's.
    balloon.Destroy();
    balloon.setTitle(QString());
    balloon.setTipText(QString());
}

void WindowTest::SetUp()
{
    m_household = std::make_unique<testdb::TestHousehold>(testdb::TestHousehold::Open::None);
    ASSERT_TRUE(m_household->isValid());
    QString error;
    ASSERT_TRUE(mduCartwise::SetUpFolders(m_household->home(), QStringLiteral(CW_SOURCE_DIR "/share/"), &error))
        << error.toStdString();
    // The household's files carry the test password, not the shipped one.
    {
        QFile ini(gIniFolder + QStringLiteral("Database.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("Password=%1\r\n").arg(testdb::password()).toUtf8());
    }
    beforeDatabasesOpen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(mduCartwise::OpenDatabases());
    mduCartwise::LoadDefaults();
    mduLib::LoadPropertyFile(gDefaultFolder + gVersionLocation, gVocabulary);

    // QTest's double click sent straight to a widget presses the button and never lets it go; a
    // test that used it would leave every later test's pointer moves dragging with it held.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    WindowRegistry::instance().clear();
    registerAllWindows();
    beforeMainWindow();
    m_main = std::make_unique<frmMain>();
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
}

void WindowTest::TearDown()
{
    // Child windows go with the frame; their deferred deletions run before the databases close.
    m_main.reset();
    settle();
    WindowRegistry::instance().clear();
    ShutdownCartwise();
    gVocabulary = SettingsArray();
    m_household.reset();
}

void WindowTest::clickCell(ctlEditGrid* grid, int row, int col)
{
    ctlFlexGrid* inner = grid->Grid();
    // The header row and column stand outside the model; a grid without fixed columns has none.
    const QModelIndex cell = inner->model()->index(row - 1, col - (grid->FixedCols() > 0 ? 1 : 0));
    inner->scrollTo(cell);
    const QRect r = inner->visualRect(cell);
    movePointer(inner->viewport(), r.center());
    clickAt(inner->viewport(), r.center());
}

void WindowTest::typeCell(ctlEditGrid* grid, int row, int col, const QString& text)
{
    clickCell(grid, row, col);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

void WindowTest::clickTreeNode(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            found = *it;
    ASSERT_NE(found, nullptr) << key.toStdString();
    tree->setCurrentItem(found);
    emit tree->itemClicked(found, 0);
    settle();
}

QWidget* WindowTest::openForm(const QString& formName)
{
    QWidget* window = WindowRegistry::instance().openForm(formName);
    EXPECT_NE(window, nullptr) << formName.toStdString();
    settle();
    return window;
}

QWidget* WindowTest::openFormLoaded(const QString& formName)
{
    QWidget* window = openForm(formName);
    if (auto* record = qobject_cast<frmRecordFrame*>(window)) {
        for (int step = 1; step < record->Triggers().size(); ++step)
            record->RunTriggerIfPending(step);
        settle();
    }
    return window;
}

QWidget* WindowTest::openCommandWindow(int group, int index, int lastStep)
{
    const QString formName = WindowRegistry::instance().commandForm(group, index);
    EXPECT_FALSE(formName.isEmpty()) << "command " << group << ", " << index << " opens no form";
    m_main->DoSoftwareMenuItem(group, index);
    settle();
    QWidget* window = formName.isEmpty() ? nullptr : WindowRegistry::instance().findForm(formName);
    if (auto* record = qobject_cast<frmRecordFrame*>(window)) {
        for (int step = 1; step <= lastStep; ++step)
            record->RunTriggerIfPending(step);
        settle();
    }
    return window;
}

bool WindowTest::saveGrab(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(CW_BINARY_DIR "/test-artefacts/");
    QDir().mkpath(folder);
    const bool saved = widget && widget->grab().save(folder + name + QStringLiteral(".png"));
    EXPECT_TRUE(saved) << name.toStdString();
    return saved;
}

bool WindowTest::saveGrabWithBalloon(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(CW_BINARY_DIR "/test-artefacts/");
    QDir().mkpath(folder);
    QWidget* top = widget ? widget->window() : nullptr;
    if (!top) {
        ADD_FAILURE() << name.toStdString();
        return false;
    }
    QPixmap shot = top->grab();
    if (QWidget* tip = gBalloonToolTip ? gBalloonToolTip->tipWindow() : nullptr; tip && tip->isVisible()) {
        QPainter painter(&shot);
        painter.drawPixmap(top->mapFromGlobal(tip->pos()), tip->grab());
    }
    const bool saved = shot.save(folder + name + QStringLiteral(".png"));
    EXPECT_TRUE(saved) << name.toStdString();
    return saved;
}

void WindowTest::movePointer(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys)
{
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, keys, window->mapFromGlobal(widget->mapToGlobal(at)));
    settle();
}

namespace {

// The top-level window a widget stands in and where `at` in the widget lies in it.
QWindow* handleAt(QWidget* widget, QPoint at, QPoint* inWindow)
{
    const QPoint global = widget->mapToGlobal(at);
    QWindow* window = widget->window()->windowHandle();
    // A tip standing over the point takes the click, as the desktop gives it the window on top
    // there, unless it lets clicks through.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowType() == Qt::ToolTip && top->isVisible() && top->windowHandle()
            && !top->windowFlags().testFlag(Qt::WindowTransparentForInput) && top->frameGeometry().contains(global)
            && top != widget->window())
            window = top->windowHandle();
    *inWindow = window ? window->mapFromGlobal(global) : QPoint();
    return window;
}

} // namespace

void WindowTest::mouseAt(int action, QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    QPoint p;
    QWindow* window = handleAt(widget, at, &p);
    ASSERT_NE(window, nullptr);
    // A double click is press, release, press, release: the platform makes the second press the
    // double click.
    QTest::mouseEvent(QTest::MouseAction(action), window, button, keys, p);
    settle();
}

void WindowTest::pressAt(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    mouseAt(QTest::MousePress, widget, at, button, keys);
}

void WindowTest::releaseAt(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    mouseAt(QTest::MouseRelease, widget, at, button, keys);
}

void WindowTest::clickAt(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    mouseAt(QTest::MouseClick, widget, at, button, keys);
}

void WindowTest::doubleClickAt(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys)
{
    mouseAt(QTest::MouseDClick, widget, at, Qt::LeftButton, keys);
}

void WindowTest::activate(QWidget* widget)
{
    if (QApplication::activeWindow() != widget->window()) {
        QApplication::setActiveWindow(widget->window());
        settle();
    }
}

void WindowTest::typeNameAndEnter(frmRecordFrame* window, const QString& text)
{
    activate(window);
    QLineEdit* edit = window->cboName()->lineEdit();
    clickAt(edit, edit->rect().center());
    ASSERT_TRUE(QApplication::focusWidget() == edit || QApplication::focusWidget() == window->cboName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

frmRecordFrame* WindowTest::openRecordWindow(const QString& formName)
{
    auto* window = qobject_cast<frmRecordFrame*>(openFormLoaded(formName));
    EXPECT_NE(window, nullptr) << formName.toStdString() << " is no record window";
    if (window)
        activate(window);
    return window;
}

void WindowTest::chooseFromNameList(frmRecordFrame* window, int index)
{
    TypeCombo* names = window->cboName();
    clickAt(names->lineEdit(), names->lineEdit()->rect().center());
    settle();
    for (int i = 0; i < 2 && !names->view()->isVisible(); ++i) {
        clickAt(names, QPoint(names->width() - 6, names->height() / 2));
        settle();
    }
    QAbstractItemView* view = names->view();
    ASSERT_TRUE(view->isVisible()) << "the name list did not open";
    clickAt(view->viewport(), view->visualRect(view->model()->index(index, 0)).center());
    settle();
}

QStringList WindowTest::questions() const
{
    QStringList out;
    for (const MessageBox& box : boxes.shown())
        out << box.text;
    return out;
}

void WindowTest::clickToolbarSave()
{
    auto* bar = main().findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(bar, nullptr);
    auto* save = main().findChild<QAction*>(QStringLiteral("mnu2_1"));
    ASSERT_NE(save, nullptr);
    QWidget* button = bar->widgetForAction(save);
    ASSERT_NE(button, nullptr);
    clickAt(button, button->rect().center());
    settle();
}

void WindowTest::chooseMenuItem(const QString& actionName)
{
    auto* item = main().findChild<QAction*>(actionName);
    ASSERT_NE(item, nullptr) << actionName.toStdString();
    QMenu* menu = nullptr;
    for (QAction* top : main().menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(item))
            menu = top->menu();
    ASSERT_NE(menu, nullptr) << actionName.toStdString() << " is on no menu of the bar";
    clickAt(main().menuBar(), main().menuBar()->actionGeometry(menu->menuAction()).center());
    settle();
    ASSERT_TRUE(menu->isVisible());
    clickAt(menu, menu->actionGeometry(item).center());
    settle();
}

void WindowTest::dragAt(QWidget* widget, QPoint from, QPoint to)
{
    QPoint p;
    QWindow* window = handleAt(widget, from, &p);
    ASSERT_NE(window, nullptr);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    settle();
    // The widget may have moved or hidden itself on the press: the rest of the drag goes where the
    // pointer is on the screen, in steps, with the button held (QTest keeps the buttons it pressed).
    const QPoint target = p + (to - from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, p + (target - p) * i / steps);
        settle();
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target);
    settle();
}

void WindowTest::setWindowSetting(frmRecordFrame* window, const QString& key, const QString& value)
{
    SettingsArray settings = window->WindowSettings();
    mduLib::SetProperty(key, value, settings);
    ASSERT_TRUE(mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(window->FormName())));
    window->SetProperties(0);
}

void WindowTest::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

QMenu* sharedPopup(frmMain& main)
{
    for (QAction* a : main.findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("mnuPopupItem")))
            return qobject_cast<QMenu*>(a->parent());
    return nullptr;
}

} // namespace

QStringList WindowTest::popupCaptions()
{
    QStringList out;
    if (QMenu* menu = sharedPopup(main()))
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                out << a->objectName().mid(int(qstrlen("mnuPopupItem"))) + QLatin1Char('=') + a->text();
    return out;
}

void WindowTest::choosePopupItem(int position)
{
    QMenu* menu = sharedPopup(main());
    ASSERT_NE(menu, nullptr);
    QAction* item = menu->findChild<QAction*>(QStringLiteral("mnuPopupItem%1").arg(position));
    ASSERT_TRUE(item && menu->actions().contains(item)) << "popup item " << position;
    menu->hide();
    item->trigger();
    settle();
}

void WindowTest::dragSplitter(QWidget* handle, int leftTwips)
{
    // Through the top-level window, as a hand drags it: the handle under the pointer takes the
    // grab at the press and must keep it for the moves and the release.
    const int from = frmRecordFrame::TwipsRect(handle).left();
    const QPoint at(0, 10);
    dragAt(handle, at, at + QPoint(mduFormLib::TwipsToPixels(leftTwips - from), 0));
}

void WindowTest::expectSplitterStaysOnResize(frmRecordFrame* window, int dropped, QWidget* grid)
{
    QWidget* placed = mduFormLib::PlacedWindow(window);
    placed->resize(placed->width() + 120, placed->height() + 60);
    settle();
    EXPECT_EQ(frmRecordFrame::TwipsRect(window->imgSplitter(0)).left(), dropped);
    EXPECT_EQ(frmRecordFrame::TwipsRect(grid).left(), dropped + 80);
}

int WindowTest::expectSplitterDividesTreeAndGrid(frmRecordFrame* window, QWidget* tree, QWidget* grid)
{
    QWidget* handle = window->imgSplitter(0);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_EQ(handle->parentWidget(), tree->parentWidget());
    // The pointer goes past the tab's right edge: the program's window must reach that far, as a
    // desktop's does, for the drag to stay inside it.
    QWidget* top = window->window();
    top->resize(std::max(top->width(), 1500), std::max(top->height(), 900));
    settle();
    const QRect tab = frmRecordFrame::TwipsRect(window->sstDetails());
    const int treeLeft = frmRecordFrame::TwipsRect(tree).left();
    const int rightLimit = tab.left() + tab.width() - 400;
    struct Case {
        const char* name;
        int dropAt;   // twips from the tab's left
        int expected;
    };
    // The pointer moves in whole pixels, so a drop lands within a pixel of where it was aimed. The
    // last one goes to the right limit.
    const Case cases[] = {
        {"too far left", 105, 400},
        {"into the middle", rightLimit - 1500, rightLimit - 1500},
        {"past the right edge", tab.left() + tab.width() + 600, rightLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragSplitter(handle, c.dropAt);
        const int left = frmRecordFrame::TwipsRect(handle).left();
        EXPECT_NEAR(left, c.expected, 15);   // whole pixels from where the handle was
        EXPECT_TRUE(handle->isVisible());
        EXPECT_FALSE(window->picSplitter(0)->isVisible());
        EXPECT_EQ(frmRecordFrame::TwipsRect(tree).width(), std::max(0, left - treeLeft - 20));
        EXPECT_EQ(frmRecordFrame::TwipsRect(grid).left(), left + 80);
    }
    return frmRecordFrame::TwipsRect(handle).left();
}

StatusWords::StatusWords(frmMain& main)
{
    m_connection = QObject::connect(&main, &frmMain::statusMessageShown, [this](const QString& text) { m_texts << text; });
}

StatusWords::~StatusWords()
{
    QObject::disconnect(m_connection);
}

bool StatusWords::savedSaid() const
{
    for (const QString& text : m_texts)
        if (text.startsWith(QLatin1String("Record saved.")))
            return true;
    return false;
}

} // namespace cw::test
