#pragma once

#include "platform/Registry.h"

#include <QMap>

namespace cw::test {

// Registry values in memory, installed for the double's lifetime in place of the store it found,
// so tests never touch the user's real settings nor share values between test processes that
// run at once. Keys compare with "/" and "\" alike.
class ScriptedRegistry final : public IRegistry {
public:
    ScriptedRegistry() : m_previous(&registry()) { installRegistry(this); }
    ~ScriptedRegistry() override { installRegistry(m_previous); }
    ScriptedRegistry(const ScriptedRegistry&) = delete;
    ScriptedRegistry& operator=(const ScriptedRegistry&) = delete;

    std::optional<QString> value(const QString& keyPath, const QString& name) const override
    {
        const auto it = m_values.find(key(keyPath, name));
        if (it == m_values.end())
            return std::nullopt;
        return *it;
    }
    void setValue(const QString& keyPath, const QString& name, const QString& value) override
    {
        m_values.insert(key(keyPath, name), value);
    }
    void removeValue(const QString& keyPath, const QString& name) override { m_values.remove(key(keyPath, name)); }

    const QMap<QString, QString>& values() const { return m_values; }

private:
    static QString key(QString keyPath, const QString& name)
    {
        keyPath.replace(u'\\', u'/');
        return keyPath + u'|' + name;
    }
    QMap<QString, QString> m_values;
    IRegistry* m_previous = nullptr;
};

} // namespace cw::test
