#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// The add-in registration that the start-up drives (clsConnect).
class AddinRegistrar {
public:
    virtual ~AddinRegistrar() = default;
    // An empty prmApplication means every Office application.
    virtual void Register(const QString& prmApplication) = 0;
    virtual void UnRegister(const QString& prmApplication) = 0;
};

struct DbPreset {
    QString dbPath;
    QString type;
};

// The windows and classes the start-up hands its work to. The program wires
// the real ones; tests wire recorders.
class StartupRoads {
public:
    virtual ~StartupRoads() = default;
    // frmDbSetup, shown modeless; with a preset (window mode started with
    // options) fncSetDb runs first. Returns whether a window is now open:
    // false when no window can be shown (no display).
    virtual bool showSetupWindow(const std::optional<DbPreset>& preset) = 0;
    virtual std::unique_ptr<AddinRegistrar> createConnect() = 0;
};

// A road whose part of the program is not there yet; never reported as success.
class NotYetAvailable : public std::runtime_error {
public:
    explicit NotYetAvailable(const QString& what) : std::runtime_error(what.toStdString()), m_what(what) {}
    const QString& text() const { return m_what; }

private:
    QString m_what;
};
