#pragma once

#include <QList>
#include <QString>

namespace cw {

// One line of a window settings file: "group:key=value". The group is empty for most keys;
// "S" marks a setting the main window's settings popup does not offer.
struct SettingRecord {
    QString group;
    QString key;
    QString value;
    bool operator==(const SettingRecord&) const = default;
};

// The records of one settings file in file order. Callers number records from 1; record n is
// element n - 1. Records with an empty key stand for blank lines.
using SettingsArray = QList<SettingRecord>;

} // namespace cw
