#pragma once

#include <array>

// The tables the import copies, in the order it copies them, each with the
// columns that tell whether the target already holds a row (as one text,
// comma-separated). No other table is copied; tblTranslations in particular not.
struct ImportTableEntry {
    const char16_t* table;
    const char16_t* keyColumns;
};

inline constexpr std::array<ImportTableEntry, 16> kImportTables{{
    {u"tblSettings", u"Section,sKey"},
    {u"tblChecklistFields", u"TabType,Fielddescription"},
    {u"tblChecklistRefFields", u"TabRefId,FieldDescription"},
    {u"tblDocument", u"DocId"},
    {u"tblDossierDbRelation", u"DbKey"},
    {u"tblDossierFields", u"DossierId,FieldDescription,intOrder"},
    {u"tblDossierLinks", u"DossierFrom,DossierTo"},
    {u"tblDossierReference", u"RefId"},
    {u"tblDossierRefTabs", u"RefTabId"},
    {u"tblDossierRelations", u"RelId"},
    {u"tblDossierTabs", u"TabId"},
    {u"tblDossierTypes", u"TypeId"},
    {u"tblScreens", u"ScreenId"},
    {u"tblScreenSettings", u"ScreenSettingsId"},
    {u"tblTree", u"TreeId"},
    {u"tblTreeItem", u"TreeItemId"},
}};
