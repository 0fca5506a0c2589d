/*
 * Stores named text values in an INI settings file, with a replaceable store behind one access
 * point. GetSetting and SaveSetting build a key path and go through registry(), which picks the
 * installed store or the built-in one at each call. The built-in store opens its settings anew for
 * every operation, and each change ends by narrowing the file's permissions.
 */
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace cw {
namespace {

// An empty value name stands for the key's default value.
QString settingsKey(const QString& keyPath, const QString& name)
{
    QString path = keyPath;
    // QSettings separates groups with "/", so "Program Settings\App\Main\" with the name "Tips"
    // becomes "Program Settings/App/Main/Tips".
    path.replace(u'\\', u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path + u'/' + (name.isEmpty() ? QStringLiteral("(Default)") : name);
}

class SettingsRegistry final : public IRegistry {
public:
    std::optional<QString> value(const QString& keyPath, const QString& name) const override
    {
        const auto settings = store();
        const QString key = settingsKey(keyPath, name);
        // Tells a missing value from one stored as empty text, which toString() alone would make
        // look alike.
        if (!settings->contains(key))
            return std::nullopt;
        return settings->value(key).toString();
    }

    void setValue(const QString& keyPath, const QString& name, const QString& value) override
    {
        const auto settings = store();
        settings->setValue(settingsKey(keyPath, name), value);
        ownerOnly(*settings);
    }

    void removeValue(const QString& keyPath, const QString& name) override
    {
        const auto settings = store();
        settings->remove(settingsKey(keyPath, name));
        ownerOnly(*settings);
    }

private:
    // The file names the household's folder and holds its settings: its owner's alone, like
    // the data folder.
    static void ownerOnly(QSettings& settings)
    {
        // Writes the change out now: otherwise a first save might find no file yet to set
        // permissions on.
        settings.sync();
        const QFileInfo file(settings.fileName());
        if (!file.exists())
            return;
        QFile::setPermissions(file.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder also needs the owner's execute bit, without which the file inside could not
        // be opened.
        QFile::setPermissions(file.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Named explicitly, not from the application object, so CartwiseEOY and Folioseed read the
    // same file as the main program.
    static std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Cartwise", "Cartwise");
    }
};

IRegistry* g_installed = nullptr;

QString programSettingsKey(const QString& program, const QString& section)
{
    return QStringLiteral("Program Settings\\") + program + u'\\' + section;
}

} // namespace

IRegistry& registry()
{
    static SettingsRegistry real;
    return g_installed ? *g_installed : real;
}

void installRegistry(IRegistry* store)
{
    // Only the pointer is kept, so the store must outlive its installation.
    g_installed = store;
}

QString GetSetting(const QString& program, const QString& section, const QString& key, const QString& defaultValue)
{
    // The default replaces only a missing value; one saved as empty text comes back empty.
    return registry().value(programSettingsKey(program, section), key).value_or(defaultValue);
}

void SaveSetting(const QString& program, const QString& section, const QString& key, const QString& value)
{
    registry().setValue(programSettingsKey(program, section), key, value);
}

} // namespace cw
