/*
 * Turns a key release into a menu command by way of text. The key code and modifier state are
 * named from the Keyboard table and joined, the joined text is looked up in MenuItem, and the row
 * found and its parent give the two numbers the main window runs. The one state kept between calls
 * is the press already taken by a menu shortcut, which has to be noted before the release arrives.
 * The caption functions stand apart and pick and mark menu access letters.
 */
#include "shell/services/mduShortcuts.h"

#include "data/DatabaseGlobals.h"
#include "lib/mduLibSql.h"
#include "platform/KeyCodes.h"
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
    // Passing IsNumeric does not rule out a failed conversion.
    try {
        return vb::CInt(text);
    } catch (const vb::ConversionError&) {
        return 0;
    }
}

// The key code of the last press a menu shortcut took, 0 when its release has been seen.
int gShortcutPressTaken = 0;

} // namespace

void NoteShortcutPress(int keyCode)
{
    gShortcutPressTaken = keyCode;
}

QString ShortcutText(int keyCode, int modifiers)
{
    if (!gProductDatabase)
        return QString();
    clsTable keyboard;
    keyboard.SetDatabase(gProductDatabase);
    keyboard.TableName(QStringLiteral("Keyboard"));
    // Modifier states are looked up in the same table by the same KeyCode column; a state without
    // a name adds no prefix.
    const QString modifier = keyboardName(keyboard, modifiers);
    QString key = keyboardName(keyboard, keyCode);
    if (key.isEmpty())
        key = keyCode == 32 ? QString() : QStringLiteral("Invalid");
    return modifier.isEmpty() ? key : modifier + QStringLiteral(" + ") + key;
}

void HandleShortcutKey(int keyCode, int modifiers)
{
    // Tested before all else, so a noted press is used up even for a key ignored below; another
    // key's release leaves it noted.
    if (gShortcutPressTaken != 0 && gShortcutPressTaken == keyCode) {
        gShortcutPressTaken = 0;
        return;
    }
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
    // Both values are read before the next ExecuteSQL, which loads the parent row into the same
    // object. A code of "3" under a parent with "2" runs DoSoftwareMenuItem(2, 3).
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
    // Without cw:: the call would find this function itself and recurse.
    return cw::VirtualKeyCode(event);
}

int ModifierFlags(const QKeyEvent* event)
{
    return cw::ShiftFlags(event->modifiers());
}

QList<QChar> MenuAccessLetters(const QStringList& menuNames)
{
    QString firsts;
    // Initials are gathered first so that a menu looking for a substitute cannot take one that a
    // later menu begins with: File, Format, Options give F, R, O.
    for (const QString& name : menuNames)
        if (!name.isEmpty())
            firsts += name.at(0).toUpper();
    QList<QChar> letters;
    QString taken;
    for (const QString& name : menuNames) {
        QChar letter;
        if (!name.isEmpty() && !taken.contains(name.at(0).toUpper())) {
            letter = name.at(0).toUpper();
        } else {
            for (const QChar c : name) {
                const QChar upper = c.toUpper();
                if (upper.isLetter() && !firsts.contains(upper) && !taken.contains(upper)) {
                    letter = upper;
                    break;
                }
            }
        }
        // A null letter is added as well, to keep the result in step with the names.
        letters << letter;
        if (!letter.isNull())
            taken += letter;
    }
    return letters;
}

QString MenuCaption(const QString& name, QChar letter)
{
    if (letter.isNull())
        return name;
    const qsizetype at = name.indexOf(letter, 0, Qt::CaseInsensitive);
    // Format with R becomes Fo&rmat.
    return at < 0 ? name : name.left(at) + QLatin1Char('&') + name.mid(at);
}

} // namespace cw::mduFormLib
