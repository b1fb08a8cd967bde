#include "platform/db/BackendRegistry.h"

#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/odbc/OdbcDataSources.h"
#include "platform/db/odbc/OdbcSession.h"

#include <optional>
#include <utility>

namespace platform::db {
namespace {

const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

// A data source that the ODBC configuration defines with the Access driver
// names a local database file (its DBQ): that is opened as the connection
// string of the Access driver would open it. Nothing for any other data source.
std::optional<OpenRequest> accessFileRequest(const OpenRequest& request)
{
    const auto attributes = odbc::dataSourceAttributes(request.connectionString.trimmed());
    if (!attributes)
        return std::nullopt;
    const auto driver = attributes->find(QStringLiteral("driver"));
    if (driver == attributes->end() || driver->second.compare(kAccessDriver, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto file = attributes->find(QStringLiteral("dbq"));
    QString path = file == attributes->end() ? QString() : file->second;
    path.replace(u'}', QStringLiteral("}}"));
    return OpenRequest{QStringLiteral("driver={") + kAccessDriver + QStringLiteral("};DBQ={") + path + u'}',
                       request.user, request.password};
}

}  // namespace

BackendRegistry& BackendRegistry::instance()
{
    static BackendRegistry registry;
    return registry;
}

BackendRegistry::BackendRegistry()
{
    registerDriver(kAccessDriver, [](const OpenRequest& request) {
        return std::make_unique<localfile::LocalFileSession>(request);
    });
    m_fallback = [](const OpenRequest& request) { return std::make_unique<odbc::OdbcSession>(request); };
}

SessionFactory BackendRegistry::registerDriver(const QString& driverName, SessionFactory factory)
{
    SessionFactory& slot = m_factories[driverName.toLower()];
    return std::exchange(slot, std::move(factory));
}

void BackendRegistry::unregisterDriver(const QString& driverName)
{
    m_factories.erase(driverName.toLower());
}

std::unique_ptr<Session> BackendRegistry::open(const OpenRequest& request) const
{
    const ConnectionString parsed(request.connectionString);
    if (parsed.isDataSourceName()) {
        if (const auto local = accessFileRequest(request))
            return open(*local);
        // Through the driver manager as "DSN=name": a user or password left
        // empty then keeps the data source's own instead of replacing it.
        QString name = request.connectionString.trimmed();
        name.replace(u'}', QStringLiteral("}}"));
        return m_fallback({QStringLiteral("DSN={") + name + u'}', request.user, request.password});
    } else {
        const auto found = m_factories.find(parsed.driver().toLower());
        if (found != m_factories.end())
            return found->second(request);
    }
    return m_fallback(request);
}

ScopedDriver::ScopedDriver(QString driverName, SessionFactory factory)
    : m_driverName(std::move(driverName)),
      m_previous(BackendRegistry::instance().registerDriver(m_driverName, std::move(factory)))
{
}

ScopedDriver::~ScopedDriver()
{
    if (m_previous)
        BackendRegistry::instance().registerDriver(m_driverName, std::move(m_previous));
    else
        BackendRegistry::instance().unregisterDriver(m_driverName);
}

}  // namespace platform::db
