#include "data/DataMessages.h"

#include "lib/MduAppMsgBox.h"

namespace cw::data {

namespace {

std::optional<ErrorInfo> info(const DataError* error)
{
    if (!error) return std::nullopt;
    ErrorInfo i;
    i.number = error->number;
    i.source = error->source;
    i.description = error->description;
    return i;
}

} // namespace

void ShowError(const DataError* error, const QString& procedure, const QString& message)
{
    MduAppMsgBox::ShowError(info(error), procedure, message);
}

void ShowWarning(const DataError* error, const QString& procedure, const QString& message)
{
    MduAppMsgBox::ShowWarningError(info(error), procedure, message);
}

} // namespace cw::data
