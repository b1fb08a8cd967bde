-- Rows of the default-data database VelodrixDb.mdb, which a new installation
-- imports. One Access statement per line; lines starting with -- are skipped.
-- Copy columns (TypeId, TabId, ...) hold the key the row gets in this file.

insert into tblSettings (Section, SKey, [Value]) values ('Build', 'DbVersion', '1.0.8')
insert into tblSettings (Section, SKey, [Value]) values ('DossierSettings', 'ImportDocumentsPath', null)

insert into tblDossierTypes (DossierType, DossierDescription, UseMemo, TypeId) values ('Klant', 'Klantdossier', 0, 1)
insert into tblDossierTypes (DossierType, DossierDescription, UseMemo, TypeId) values ('Project', 'Projectdossier', 1, 2)
insert into tblDossierTypes (DossierType, DossierDescription, UseMemo, TypeId) values ('Personeel', 'Personeelsdossier', 0, 3)

insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (1, 'Correspondentie', 'Documenten', 1, 'Ja', 1)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (1, 'Offertes', 'Documenten', 2, 'Ja', 2)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (1, 'Facturen', 'Documenten', 3, 'Nee', 3)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (2, 'Planning', 'Documenten', 1, 'Ja', 4)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (2, 'Verslagen', 'Documenten', 2, 'Ja', 5)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (2, 'Controlelijst', 'Checklist', 3, 'Nee', 6)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (3, 'Contracten', 'Documenten', 1, 'Ja', 7)
insert into tblDossierTabs (DossierTypeId, TabDescription, TabType, intOrder, AutoCreate, TabId) values (3, 'Beoordelingen', 'Documenten', 2, 'Nee', 8)

insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (1, 1, 'Klantnummer', 'Tekst', 0, 1, 1)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (1, 2, 'Naam', 'Tekst', 0, 1, 1)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (1, 3, 'Plaats', 'Tekst', 0, 0, 0)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (2, 1, 'Projectnummer', 'Tekst', 0, 1, 1)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (2, 2, 'Omschrijving', 'Tekst', 0, 0, 1)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (2, 3, 'Startdatum', 'Datum', 0, 0, 0)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (3, 1, 'Personeelsnummer', 'Tekst', 0, 1, 1)
insert into tblDossierFields (DossierId, IntOrder, FieldDescription, FieldType, IsExternal, IsIndex, InDescription) values (3, 2, 'Naam', 'Tekst', 0, 1, 1)

insert into tblCheckListFields (TabType, IntOrder, FieldDescription, FieldType, NumberToRecieve, DescriptionsToCheck) values ('Checklist', 1, 'Opdrachtbevestiging ontvangen', 'JaNee', 1, 'Opdrachtbevestiging')
insert into tblCheckListFields (TabType, IntOrder, FieldDescription, FieldType, NumberToRecieve, DescriptionsToCheck) values ('Checklist', 2, 'Oplevering getekend', 'JaNee', 1, 'Opleveringsformulier')

insert into tblTree (Description, NewEnabled, DeleteEnabled, UpdateEnabled, TopItemId, TreeId) values ('Dossiers', -1, -1, -1, 1, 1)
insert into tblTreeItem (Type, ItemId, ParentId, Description, TreeItemId) values ('Root', 0, 0, 'Dossiers', 1)
insert into tblTreeItem (Type, ItemId, ParentId, Description, TreeItemId) values ('DossierType', 1, 1, 'Klanten', 2)
insert into tblTreeItem (Type, ItemId, ParentId, Description, TreeItemId) values ('DossierType', 2, 1, 'Projecten', 3)
insert into tblTreeItem (Type, ItemId, ParentId, Description, TreeItemId) values ('DossierType', 3, 1, 'Personeel', 4)
