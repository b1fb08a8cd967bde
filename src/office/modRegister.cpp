/*
 * Adds or removes an add-in's registration under the current user's part of the registry, for one
 * application or for each one in kApplications. Each call opens its own CurrentUserEdit, changes
 * the add-in key and then commits.
 */
#include "office/modRegister.h"

#include "platform/registry/CurrentUser.h"

using platform::registry::CurrentUserEdit;
using platform::registry::Disposition;

namespace modRegister {

QString fncAddInKey(const QString& application, const QString& progId)
{
    // Both parts are inserted as given, so a backslash in either adds a level to the key.
    return QStringLiteral("Software\\Microsoft\\Office\\") + application + QStringLiteral("\\Addins\\") + progId;
}

void fncRegisterAddIn(const QString& application, const QString& progId, const QString& description,
                      quint32 loadBehavior, quint32 commandLineSafe)
{
    const QString key = fncAddInKey(application, progId);
    CurrentUserEdit edit;
    const std::optional<Disposition> disposition = edit.createKey(key);
    if (!disposition)
        return;  // the key cannot be made: stop silently
    // Values are written only into a key made by this call, so registering again leaves an
    // existing key's description, LoadBehavior and CommandLineSafe as they are.
    if (*disposition == Disposition::CreatedNewKey) {
        edit.setValue(key, QStringLiteral("FriendlyName"), progId);
        edit.setValue(key, QStringLiteral("Description"), description);
        edit.setValue(key, QStringLiteral("LoadBehavior"), loadBehavior);
        edit.setValue(key, QStringLiteral("CommandLineSafe"), commandLineSafe);
    }
    edit.commit();
}

void fncRegisterAllApps(const QString& progId, const QString& description, quint32 loadBehavior,
                        quint32 commandLineSafe)
{
    // Each application is registered on its own; one whose key cannot be made is skipped silently
    // and the loop goes on.
    for (const QString& application : kApplications)
        fncRegisterAddIn(application, progId, description, loadBehavior, commandLineSafe);
}

void fncUnRegisterAddIn(const QString& application, const QString& progId)
{
    CurrentUserEdit edit;
    edit.deleteKey(fncAddInKey(application, progId));  // the result is not examined
    edit.commit();
}

void fncUnRegisterAllApps(const QString& progId)
{
    for (const QString& application : kApplications)
        fncUnRegisterAddIn(application, progId);
}

}  // namespace modRegister
