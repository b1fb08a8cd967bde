#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// The options of the program's command line: key=value pairs joined by "|".
struct StartOptions {
    QString savePath;
    QString provider;
    QString dbPath;  // filled by "dbpath" and by "database"; the later one wins
    QString server;
    QStringList registerList;
    QStringList unregisterList;
};

// A key that is not one of the program's options; key() is as typed.
class UnknownOptionError : public std::runtime_error {
public:
    explicit UnknownOptionError(const QString& key) : std::runtime_error("unknown option"), m_key(key) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// Throws UnknownOptionError for the first key it does not know, and
// std::length_error for a text too long to split.
StartOptions parseCommandLine(const QString& commandLine);
