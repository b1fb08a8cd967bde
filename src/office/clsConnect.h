#pragma once

#include <QString>

// The connection class of the Office add-in ("VelodrixAddIn.clsConnect").
// The setup program uses its registration: Register and UnRegister write and
// remove the add-in's entries for one Office application or for all six.
// The same class carries the add-in's behaviour inside the Office host.
class clsConnect {
public:
    static inline const QString kProgId = QStringLiteral("VelodrixAddIn.clsConnect");
    static inline const QString kDescription = QStringLiteral("Velodrix Add In for Office");
    static constexpr quint32 kLoadBehavior = 3;  // load at start-up, loaded
    static constexpr quint32 kCommandLineSafe = 0;

    // An empty prmApplication means all six applications. Both always return 0;
    // an unusable registry store raises platform::registry::StoreError.
    qint32 Register(const QString& prmApplication = {});
    qint32 UnRegister(const QString& prmApplication = {});
};
