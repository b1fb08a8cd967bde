#include "platform/db/BackendRegistry.h"

#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/odbc/OdbcSession.h"

#include <utility>

namespace platform::db {

BackendRegistry& BackendRegistry::instance()
{
    static BackendRegistry registry;
    return registry;
}

BackendRegistry::BackendRegistry()
{
    registerDriver(QStringLiteral("Microsoft Access Driver (*.mdb)"), [](const OpenRequest& request) {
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
    if (!parsed.isDataSourceName()) {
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
