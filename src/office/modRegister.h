#pragma once

#include <QString>

#include <array>

// The Office add-in entries below HKEY_CURRENT_USER. Calls of the registry
// that fail are ignored, as Office itself would find no entry; a store that
// cannot be used at all raises platform::registry::StoreError to the caller.
namespace modRegister {

// The order in which the operations for all applications process them.
inline const std::array<QString, 6> kApplications{
    QStringLiteral("Access"),  QStringLiteral("Excel"),      QStringLiteral("FrontPage"),
    QStringLiteral("Outlook"), QStringLiteral("PowerPoint"), QStringLiteral("Word")};

// "Software\Microsoft\Office\" + application + "\Addins\" + progId; the
// application name is used exactly as passed.
QString fncAddInKey(const QString& application, const QString& progId);

// Writes the four values only when the key is new, so values changed since
// the first registration survive a repeated one.
void fncRegisterAddIn(const QString& application, const QString& progId, const QString& description,
                      quint32 loadBehavior, quint32 commandLineSafe);
void fncRegisterAllApps(const QString& progId, const QString& description, quint32 loadBehavior,
                        quint32 commandLineSafe);
// Deletes the add-in's own key only, never the keys above it.
void fncUnRegisterAddIn(const QString& application, const QString& progId);
void fncUnRegisterAllApps(const QString& progId);

}  // namespace modRegister
