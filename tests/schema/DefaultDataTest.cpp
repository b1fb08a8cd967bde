/*
 * Opens a copy of the shipped default-data file, placed in a temporary folder, through the
 * connection arguments the program builds for that folder. It then checks that the file's tables
 * and columns are those the schema catalogue lists for 1.0.8, that it records version 1.0.8, and
 * that its sample binder rows hang together.
 */
#include "data/ConnectionStrings.h"
#include "schema/SchemaCatalogue.h"
#include "support/SchemaProbe.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

TEST(DefaultData, HoldsTheTablesOfVersion108WithTheirColumns)
{
    // The program opens it with the default-data connection string of its own folder.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, folder.filePath("VelodrixDb.mdb")));
    platform::db::Connection db;
    const auto arguments = ConnectionStrings::defaultDataSource(folder.path());
    db.open(arguments.connectionString, arguments.user, arguments.password);

    QStringList expectedTables;
    for (const schema::TableDef* table : schema::tablesAt("1.0.8")) {
        expectedTables << table->name.toLower();
        QStringList expectedColumns;
        for (const schema::ColumnDef* column : schema::columnsAt(*table, "1.0.8"))
            expectedColumns << column->name.toLower();
        EXPECT_EQ(columnNames(db, table->name), expectedColumns) << table->name.toStdString();
    }
    // Table names are compared as sorted lists, while each table's column names are compared in
    // catalogue order; both are compared in lower case.
    expectedTables.sort();
    EXPECT_EQ(tableNames(db), expectedTables);

    EXPECT_EQ(rowCount(db, "select * from tblSettings where Section = 'Build' and SKey = 'DbVersion' and [Value] = '1.0.8'"), 1);
    EXPECT_GE(rowCount(db, "select * from tblDossierTypes"), 3);
    EXPECT_EQ(rowCount(db, "select * from tblDossierTabs t where not exists "
                           "(select * from tblDossierTypes d where d.TypeId = t.DossierTypeId)"),
              0)
        << "every tab belongs to a binder type";
    EXPECT_GE(rowCount(db, "select * from tblTreeItem"), 1);
}

}  // namespace
