#include "office/clsConnect.h"

#include "office/modRegister.h"

qint32 clsConnect::Register(const QString& prmApplication)
{
    if (prmApplication.isEmpty())
        modRegister::fncRegisterAllApps(kProgId, kDescription, kLoadBehavior, kCommandLineSafe);
    else
        modRegister::fncRegisterAddIn(prmApplication, kProgId, kDescription, kLoadBehavior, kCommandLineSafe);
    return 0;
}

qint32 clsConnect::UnRegister(const QString& prmApplication)
{
    if (prmApplication.isEmpty())
        modRegister::fncUnRegisterAllApps(kProgId);
    else
        modRegister::fncUnRegisterAddIn(prmApplication, kProgId);
    return 0;
}
