#pragma once

#include "platform/db/ConnectionString.h"
#include "platform/db/Session.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace platform::db {

struct OpenRequest {
    QString connectionString;
    QString user;
    QString password;
};

using SessionFactory = std::function<std::unique_ptr<Session>(const OpenRequest&)>;

// Chooses the backend for a connection string by its driver name, the way the
// ODBC driver manager does. The Access driver name opens a local database file;
// every other string (and a bare data-source name) goes to unixODBC unless a
// backend was registered for its driver name.
class BackendRegistry {
public:
    static BackendRegistry& instance();

    // Returns the factory that the name had before (empty when none).
    SessionFactory registerDriver(const QString& driverName, SessionFactory factory);
    void unregisterDriver(const QString& driverName);
    std::unique_ptr<Session> open(const OpenRequest& request) const;

private:
    BackendRegistry();
    std::map<QString, SessionFactory> m_factories;  // driver names lower-cased
    SessionFactory m_fallback;
};

// Registers a backend for the lifetime of the object (tests install their
// own), then gives the name back to the backend it had before.
class ScopedDriver {
public:
    ScopedDriver(QString driverName, SessionFactory factory);
    ~ScopedDriver();
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    QString m_driverName;
    SessionFactory m_previous;
};

}  // namespace platform::db
