#pragma once

#include "platform/registry/RegFile.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace platform::registry {

// The store itself cannot be used: its file is not a valid ".reg" text, or it
// cannot be read or replaced. Nothing was written.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

enum class Disposition { CreatedNewKey, OpenedExistingKey };

// The file that holds HKEY_CURRENT_USER: "Velodrix/HKEY_CURRENT_USER.reg" in
// the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
QString defaultStoreFile();

// One change of HKEY_CURRENT_USER, from reading to writing under the store's
// lock, so that processes changing the store at the same time never lose
// each other's changes. commit() replaces the file in one step (a killed
// process leaves the old file or the new one, never a torn one); without
// commit() nothing is written. A file that is not valid is never replaced.
// A store file that is a symbolic link stays one: the file it leads to takes
// the change, in its own folder and with its own mode.
//
// Calls that fail in the registry's way (an invalid key path, deleting a key
// that is missing or has sub-keys) return false; the store's own failures
// throw StoreError.
class CurrentUserEdit {
public:
    explicit CurrentUserEdit(const QString& storeFile = defaultStoreFile());
    ~CurrentUserEdit();
    CurrentUserEdit(const CurrentUserEdit&) = delete;
    CurrentUserEdit& operator=(const CurrentUserEdit&) = delete;

    // Creates the key when it is missing; nullopt when the path is not valid.
    std::optional<Disposition> createKey(const QString& path);
    bool setValue(const QString& path, const QString& name, const RegData& data);
    bool deleteKey(const QString& path);

    const Hive& hive() const { return m_hive; }
    void commit();

private:
    QString m_file;
    QString m_target;  // the file that holds the text: m_file, or where the link m_file leads
    int m_lock = -1;
    Hive m_hive;
    bool m_changed = false;
};

// The store as it is now (read under the lock); throws StoreError.
Hive readStore(const QString& storeFile = defaultStoreFile());

}  // namespace platform::registry
