/*
 * Splits the command line at "|" into options and each option at "=" into a key and a value. Each
 * value is stored in a StartOptions through a table that maps key names to setters. Keys match
 * without regard to case, and values are kept as typed.
 */
#include "startup/CommandLine.h"

#include "util/SimpelFunc.h"

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>

StartOptions parseCommandLine(const QString& commandLine)
{
    using SimpelFunc::fncGetToken;
    using SimpelFunc::fncTokenCount;

    StartOptions options;
    using Store = std::function<void(const QString&)>;
    // Both "dbpath" and "database" write dbPath. "register" and "unregister" append, so repeated
    // options add up, while every other key overwrites the earlier value.
    const std::array<std::pair<QStringView, Store>, 7> table{{
        {u"savepath", [&](const QString& v) { options.savePath = v; }},
        {u"provider", [&](const QString& v) { options.provider = v; }},
        {u"dbpath", [&](const QString& v) { options.dbPath = v; }},
        {u"database", [&](const QString& v) { options.dbPath = v; }},
        {u"server", [&](const QString& v) { options.server = v; }},
        {u"register", [&](const QString& v) { options.registerList << v; }},
        {u"unregister", [&](const QString& v) { options.unregisterList << v; }},
    }};

    const QString optionSeparator = QStringLiteral("|");
    const QString valueSeparator = QStringLiteral("=");
    // The options are numbered in 16 bits: a text with more than that many is
    // refused, like one too long to split, instead of wrapping round.
    if (commandLine.count(optionSeparator) >= std::numeric_limits<short>::max())
        throw std::length_error("too many options to number");
    const short count = fncTokenCount(commandLine, optionSeparator);
    // Tokens are numbered from 1. The lowercased key is compared with the table, and an unknown
    // key throws with the key as it was typed.
    for (short i = 1; i <= count; ++i) {
        const QString option = fncGetToken(commandLine, i, optionSeparator);
        const QString key = fncGetToken(option, 1, valueSeparator);
        const QString value = fncGetToken(option, 2, valueSeparator);
        const auto known = std::find_if(table.begin(), table.end(),
                                        [lower = key.toLower()](const auto& entry) { return entry.first == lower; });
        if (known == table.end())
            throw UnknownOptionError(key);
        known->second(value);
    }
    return options;
}
