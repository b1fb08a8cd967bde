/*
 * Tests how clsConnect registers and unregisters an add-in key under Office applications in the
 * current user's registry store, with a per-test configuration home. The tests read the stored
 * hive back through readStore and compare key paths and values. setLoadBehavior changes one value
 * through a committed CurrentUserEdit, which tells an entry that was kept apart from one that was
 * rewritten. The cases cover calls with and without an application name, names used exactly as
 * passed, and a name the store cannot hold.
 */
#include "office/clsConnect.h"

#include "platform/registry/CurrentUser.h"
#include "support/QtPrinters.h"
#include "support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace platform::registry;
using testsupport::ScopedConfigHome;

namespace {

// arg fills %1 with the application name. For example, "Word" gives
// Software\Microsoft\Office\Word\Addins\VelodrixAddIn.clsConnect.
const QString kAddInKey = QStringLiteral("Software\\Microsoft\\Office\\%1\\Addins\\VelodrixAddIn.clsConnect");

// The values a fresh registration writes.
const std::vector<RegValue> kFreshValues{
    {QStringLiteral("FriendlyName"), QStringLiteral("VelodrixAddIn.clsConnect")},
    {QStringLiteral("Description"), QStringLiteral("Velodrix Add In for Office")},
    {QStringLiteral("LoadBehavior"), quint32(3)},
    {QStringLiteral("CommandLineSafe"), quint32(0)}};

// Gives the key paths in the order readStore returns them. Tests compare the whole list, so a
// wrong order or an extra key both fail.
QStringList storedKeys()
{
    QStringList keys;
    for (const RegKey& key : readStore().keys)
        keys << key.path;
    return keys;
}

// Compares the value names and data position by position, so a value list in a different order
// fails even when the values are equal. The ASSERTs return only from this helper, not from the
// calling test.
void expectFreshValues(const QString& application)
{
    const Hive hive = readStore();
    const RegKey* key = hive.find(kAddInKey.arg(application));
    ASSERT_NE(key, nullptr) << application.toStdString();
    ASSERT_EQ(key->values.size(), kFreshValues.size());
    for (std::size_t i = 0; i < kFreshValues.size(); ++i) {
        EXPECT_EQ(key->values[i].name, kFreshValues[i].name);
        EXPECT_EQ(key->values[i].data, kFreshValues[i].data) << kFreshValues[i].name.toStdString();
    }
}

// The edit is committed before returning, so a later Register or readStore meets LoadBehavior 2
// instead of the fresh 3.
void setLoadBehavior(const QString& application, quint32 value)
{
    CurrentUserEdit edit;
    ASSERT_TRUE(edit.setValue(kAddInKey.arg(application), QStringLiteral("LoadBehavior"), value));
    edit.commit();
}

// Needs the key to exist, because find's result is dereferenced directly. If the key has no
// LoadBehavior value, the helper returns 0xDEAD, which matches neither 2 nor 3.
quint32 loadBehavior(const QString& application)
{
    const Hive hive = readStore();
    for (const RegValue& value : hive.find(kAddInKey.arg(application))->values)
        if (value.name == u"LoadBehavior")
            return std::get<quint32>(value.data);
    return 0xDEAD;
}

// Members are built in declaration order, so the configuration home exists before connect is
// constructed.
class clsConnectTest : public ::testing::Test {
protected:
    ScopedConfigHome home;
    clsConnect connect;
};

// The six names are listed alphabetically. storedKeys must equal exactly these six paths in that
// order, and each key must carry the four fresh values.
TEST_F(clsConnectTest, RegisterWithoutANameRegistersTheSixApplicationsInOrder)
{
    EXPECT_EQ(connect.Register(), 0);

    QStringList expected;
    for (const char* application : {"Access", "Excel", "FrontPage", "Outlook", "PowerPoint", "Word"}) {
        expected << kAddInKey.arg(QLatin1String(application));
        expectFreshValues(QLatin1String(application));
    }
    EXPECT_EQ(storedKeys(), expected);
}

// Registering again over an existing key keeps its values, so LoadBehavior stays 2 instead of
// going back to 3.
TEST_F(clsConnectTest, AnExistingEntryKeepsItsValues)
{
    connect.Register(QStringLiteral("Word"));
    setLoadBehavior(QStringLiteral("Word"), 2);

    EXPECT_EQ(connect.Register(QStringLiteral("Word")), 0);

    EXPECT_EQ(loadBehavior(QStringLiteral("Word")), 2u);
}

// Unregistering removes the key completely, so the next Register starts over and writes
// LoadBehavior 3 again.
TEST_F(clsConnectTest, UnregisterThenRegisterWritesFreshValues)
{
    connect.Register(QStringLiteral("Word"));
    setLoadBehavior(QStringLiteral("Word"), 2);

    EXPECT_EQ(connect.UnRegister(QStringLiteral("Word")), 0);
    EXPECT_TRUE(storedKeys().isEmpty());
    connect.Register(QStringLiteral("Word"));

    expectFreshValues(QStringLiteral("Word"));
}

// Compares the raw bytes of the registry file before and after. UnRegister of a name that was
// never registered must still return 0 and must leave the file untouched.
TEST_F(clsConnectTest, UnregisteringAnAbsentEntryChangesNothing)
{
    connect.Register(QStringLiteral("Excel"));
    const QByteArray before = [&] {
        QFile file(home.registryFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    EXPECT_EQ(connect.UnRegister(QStringLiteral("Word")), 0);

    QFile file(home.registryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A foreign key under Word's Addins is created first. UnRegister() must remove the six add-in keys
// and keep that key.
TEST_F(clsConnectTest, UnregisterWithoutANameRemovesOnlyTheAddInKeys)
{
    {
        CurrentUserEdit edit;
        edit.createKey(QStringLiteral("Software\\Microsoft\\Office\\Word\\Addins\\Other.Connect"));
        edit.commit();
    }
    connect.Register();

    EXPECT_EQ(connect.UnRegister(), 0);

    EXPECT_EQ(storedKeys(), QStringList{"Software\\Microsoft\\Office\\Word\\Addins\\Other.Connect"});
}

// The names are not corrected, lowercased or trimmed. Each one gets its own key, in the order it
// was registered.
TEST_F(clsConnectTest, ANameIsUsedExactlyAsPassed)
{
    for (const QString& name : {QStringLiteral("Wrod"), QStringLiteral("word"), QStringLiteral(" Word ")})
        connect.Register(name);

    EXPECT_EQ(storedKeys(), (QStringList{kAddInKey.arg("Wrod"), kAddInKey.arg("word"), kAddInKey.arg(" Word ")}));
    expectFreshValues(QStringLiteral("Wrod"));
}

// A newline in the name still gives 0, but no key is written.
TEST_F(clsConnectTest, ANameTheRegistryCannotHoldIsIgnored)
{
    EXPECT_EQ(connect.Register(QStringLiteral("Wo\nrd")), 0);
    EXPECT_TRUE(storedKeys().isEmpty());
}

}  // namespace
