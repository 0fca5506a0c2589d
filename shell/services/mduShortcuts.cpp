#include "shell/services/mduShortcuts.h"

#include "data/DatabaseGlobals.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "tables/common/clsTable.h"

#include <QKeyEvent>

namespace cw::mduFormLib {
namespace {

QString keyboardName(clsTable& keyboard, int code)
{
    const QString sql = mduLib::BuildSelectSql(QStringLiteral("Keyboard"), QStringLiteral("*"),
                                               mduLib::SqlCondition(QStringLiteral("KeyCode"), code, false), QString());
    if (!keyboard.ExecuteSQL(sql))
        return QString();
    return keyboard.GetField(QStringLiteral("Name")).toString();
}

// A number written as text in OperationCode; 0 for a text that is no number.
int operationNumber(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (!vb::IsNumeric(text))
        return 0;
    try {
        return vb::CInt(text);
    } catch (const vb::ConversionError&) {
        return 0;
    }
}

} // namespace

QString ShortcutText(int keyCode, int modifiers)
{
    if (!gProductDatabase)
        return QString();
    clsTable keyboard;
    keyboard.SetDatabase(gProductDatabase);
    keyboard.TableName(QStringLiteral("Keyboard"));
    const QString modifier = keyboardName(keyboard, modifiers);
    QString key = keyboardName(keyboard, keyCode);
    if (key.isEmpty())
        key = keyCode == 32 ? QString() : QStringLiteral("Invalid");
    return modifier.isEmpty() ? key : modifier + QStringLiteral(" + ") + key;
}

void HandleShortcutKey(int keyCode, int modifiers)
{
    const bool functionKey = keyCode >= 113 && keyCode <= 123;
    if (!functionKey && (modifiers == 0 || keyCode == 32))
        return;
    MainWindowApi* main = mainWindow();
    if (!main || !gProductDatabase)
        return;
    const QString text = ShortcutText(keyCode, modifiers);
    if (text.isEmpty() || text == QStringLiteral("Invalid"))
        return;

    clsTable menu;
    menu.SetDatabase(gProductDatabase);
    menu.TableName(QStringLiteral("MenuItem"));
    if (!menu.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("MenuItem"), QStringLiteral("*"),
                                                mduLib::SqlCondition(QStringLiteral("Keys"), text, true), QString())))
        return;
    const qint32 parent = menu.GetField(QStringLiteral("PrevMenuItemID")).toInt();
    const int index = operationNumber(menu.GetField(QStringLiteral("OperationCode")));
    if (!menu.ExecuteSQL(mduLib::BuildSelectSql(QStringLiteral("MenuItem"), QStringLiteral("*"),
                                                mduLib::SqlCondition(QStringLiteral("MenuItemID"), parent, false), QString())))
        return;
    const int group = operationNumber(menu.GetField(QStringLiteral("OperationCode")));
    if (group > 0 && index > 0)
        main->DoSoftwareMenuItem(group, index);
}

int VirtualKeyCode(const QKeyEvent* event)
{
    const int key = event->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return key & 0xffff;
    }
}

int ModifierFlags(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0);
}

} // namespace cw::mduFormLib
