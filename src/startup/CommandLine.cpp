#include "startup/CommandLine.h"

#include "util/SimpelFunc.h"

#include <array>
#include <functional>

StartOptions parseCommandLine(const QString& commandLine)
{
    using SimpelFunc::fncGetToken;
    using SimpelFunc::fncTokenCount;

    StartOptions options;
    using Store = std::function<void(const QString&)>;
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
    const short count = fncTokenCount(commandLine, optionSeparator);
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
