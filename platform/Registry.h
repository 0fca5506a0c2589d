#pragma once

#include <QString>

#include <optional>

// The few values the program keeps outside its own files (the installation folder the companion
// programs read, the automatic-start switch, the balloon-tip switch, the tips switch) live in one
// settings store shared by every program of the household organiser. Keys are paths whose parts
// are separated by "\" or "/"; a value has a name inside its key.

namespace cw {

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // nullopt when the key or the value is missing.
    virtual std::optional<QString> value(const QString& keyPath, const QString& name) const = 0;
    virtual void setValue(const QString& keyPath, const QString& name, const QString& value) = 0;
    virtual void removeValue(const QString& keyPath, const QString& name) = 0;
};

// The store installed for the whole program: the user's settings of the organisation
// "Cartwise" unless a test installed its own.
IRegistry& registry();
// Takes no ownership; pass nullptr to go back to the real store.
void installRegistry(IRegistry* store);

// The run time's per-program settings area (program, section, key), kept in the same store.
QString GetSetting(const QString& program, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& program, const QString& section, const QString& key, const QString& value);

} // namespace cw
