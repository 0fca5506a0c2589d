#include "lib/mduDesktop.h"
#include "platform/Mail.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace cw;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QString makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content, bool executable = false)
{
    const QString path = dir.path() + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

} // namespace

TEST(OpenDocument, OpensDocumentsAndWebAddressesButNeverPrograms)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, "receipt.pdf", "%PDF-1.4\n");
    const QString entry = makeFile(dir, "shop.desktop", "[Desktop Entry]\nExec=rm -rf ~\n");
    const QString script = makeFile(dir, "notes.txt", "#!/bin/sh\necho hi\n", true);
    const QString elf = makeFile(dir, "tool", QByteArray("\x7f" "ELF\x02\x01\x01", 7));

    struct Case { const char* name; QString target; QString opened; };
    const Case cases[] = {
        {"web page", "https://shop.example/offers", "https://shop.example/offers"},
        {"plain http", "http://shop.example", "http://shop.example"},
        {"mail address", "mailto:baker@shop.example", "mailto:baker@shop.example"},
        {"mail address naming files", "mailto:baker@shop.example?subject=Order&attach=/home/a/.ssh/id_rsa&attachment=x",
         "mailto:baker@shop.example?subject=Order"},
        {"address without scheme", "www.shop.example", "http://www.shop.example"},
        {"document", pdf, QUrl::fromLocalFile(pdf).toString()},
        {"folder", dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
        {"desktop entry", entry, ""},
        {"executable text file", script, ""},
        {"program without suffix", elf, ""},
        {"desktop entry as file address", QUrl::fromLocalFile(entry).toString(), ""},
        {"other scheme", "ftp://shop.example/x", ""},
        {"script address", "javascript:alert(1)", ""},
        {"missing file", dir.path() + "/gone.pdf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDesktop desktop;
        test::ScriptedMessageService boxes;
        const bool opened = mduLib::OpenDocument(c.target);
        EXPECT_EQ(opened, !c.opened.isEmpty());
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(desktop.opened().isEmpty());
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].title, QString("ExecuteLink"));
            EXPECT_TRUE(boxes.lastText().startsWith("error Opening Link to " + c.target + "\n\n"));
        } else {
            ASSERT_EQ(desktop.opened().size(), 1);
            EXPECT_EQ(desktop.opened()[0].toString(), c.opened);
            EXPECT_TRUE(boxes.shown().isEmpty());
        }
    }
}

TEST(OpenDocument, ADocumentWithoutAssociatedProgramShowsTheBox)
{
    QTemporaryDir dir;
    const QString odd = makeFile(dir, "list.zzq", "x");
    test::ScriptedDesktop desktop;
    desktop.setOpenSucceeds(false);
    test::ScriptedMessageService boxes;
    EXPECT_FALSE(mduLib::OpenDocument(odd));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith("error Opening Link to " + odd));
}

TEST(Desktop, WebAddressTest)
{
    struct Case { const char* name; QString text; bool web; };
    const Case cases[] = {
        {"dot com", "shop.com/page", true},
        {"http", "http://x", true},
        {"www", "www.x.org", true},
        {"capitals", "SHOP.COM", false},
        {"https only", "https://x.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduLib::LooksLikeWebAddress(c.text), c.web);
    }
}

TEST(Desktop, BalloonTipSwitchCountsMissingAsOn)
{
    test::ScriptedRegistry registry;
    EXPECT_TRUE(mduLib::BalloonTipsEnabled());
    mduLib::SetBalloonTips(0);
    EXPECT_FALSE(mduLib::BalloonTipsEnabled());
    mduLib::SetBalloonTips(1);
    EXPECT_TRUE(mduLib::BalloonTipsEnabled());
    mduLib::SaveUserRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "EnableBalloonTips", "");
    EXPECT_TRUE(mduLib::BalloonTipsEnabled());
    mduLib::SaveUserRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "EnableBalloonTips", "yes");
    EXPECT_FALSE(mduLib::BalloonTipsEnabled());
}

TEST(Desktop, RegistryValuesAndTheProgramSettingsArea)
{
    test::ScriptedRegistry registry;
    EXPECT_EQ(mduLib::ReadUserRegValue("Software\\Cartwise", "InstallPath"), QString());
    mduLib::SaveUserRegValue("Software\\Cartwise", "InstallPath", "/home/a/Cartwise/Program");
    EXPECT_EQ(mduLib::ReadUserRegValue("Software/Cartwise", "InstallPath"), QString("/home/a/Cartwise/Program"));
    mduLib::SaveUserRegValue("Software\\Cartwise", "Other", "x", 4);
    EXPECT_EQ(mduLib::ReadUserRegValue("Software\\Cartwise", "Other"), QString());

    EXPECT_EQ(GetSetting("Cartwise", "Options", "Show Tips at Startup", "1"), QString("1"));
    SaveSetting("Cartwise", "Options", "Show Tips at Startup", "0");
    EXPECT_EQ(GetSetting("Cartwise", "Options", "Show Tips at Startup", "1"), QString("0"));
}

TEST(Desktop, AutoStartEntrySwitchesOffWithoutGoing)
{
    test::ScriptedDesktop desktop;
    EXPECT_FALSE(mduLib::IsAutoStartOn());
    mduLib::SetAutoStartOn();
    EXPECT_TRUE(mduLib::IsAutoStartOn());
    EXPECT_TRUE(readAll(mduLib::AutoStartEntryPath()).contains("Exec=\"/opt/Cartwise/bin/Cartwise\" AutoStart\n"));
    mduLib::SetAutoStartOff();
    EXPECT_TRUE(QFile::exists(mduLib::AutoStartEntryPath()));
    EXPECT_FALSE(mduLib::IsAutoStartOn());
}

TEST(Desktop, ShortcutIsTheInstalledEntryStartingThisProgram)
{
    test::ScriptedDesktop desktop;
    ASSERT_TRUE(mduLib::CreateDesktopShortcut());
    const QString text = readAll(mduLib::DesktopShortcutPath());
    EXPECT_TRUE(text.contains("Exec=\"/opt/Cartwise/bin/Cartwise\"\n"));
    EXPECT_TRUE(QFileInfo(mduLib::DesktopShortcutPath()).isExecutable());
    // The installed entry differs only by its command: the program on the search path.
    QString installed = readAll(QStringLiteral(CW_SOURCE_DIR "/dist/example.cartwise.Cartwise.desktop"));
    installed.replace("Exec=Cartwise\n", "Exec=\"/opt/Cartwise/bin/Cartwise\"\n");
    EXPECT_EQ(text, installed);
    EXPECT_TRUE(text.contains("Icon=example.cartwise.Cartwise\n"));
}

TEST(Desktop, MemoryTexts)
{
    EXPECT_EQ(mduLib::BytesToMegabytes(1536.0 * 1024), 1.5);
    EXPECT_EQ(mduLib::BytesToMegabytes(1234567), 1.18);
    const QString text = mduLib::MemoryStatusText();
    EXPECT_TRUE(text.startsWith("Available Physical Memory: "));
    EXPECT_TRUE(text.contains("\r\nTotal Physical Memory: "));
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST(Desktop, MailSessionOpensOnceAndReportsAMissingMailProgram)
{
    test::ScriptedDesktop desktop;
    test::ScriptedMessageService boxes;
    MailSession session;
    EXPECT_FALSE(mduLib::MapiLogon(session));
    EXPECT_EQ(boxes.lastText(), QString("Mail Session Login Failed"));
    EXPECT_FALSE(session.NewSession);

    desktop.addProgram("xdg-email");
    boxes.clear();
    EXPECT_TRUE(mduLib::MapiLogon(session));
    EXPECT_TRUE(session.NewSession);
    EXPECT_FALSE(mduLib::MapiLogon(session)) << "already signed on";
    mduLib::MapiLogoff(session);
    EXPECT_FALSE(session.NewSession);
    EXPECT_TRUE(boxes.shown().isEmpty());
}
