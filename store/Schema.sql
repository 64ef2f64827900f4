-- HIDROVAL database schema.
--
-- Identifiers are plain integers that the program assigns itself (largest + 1);
-- declaring them INTEGER PRIMARY KEY makes them the row key, so rows come back in
-- identifier order and a duplicate identifier is refused on posting.
-- Text columns compare without regard to letter case (NOCASE is replaced on every
-- connection by a Unicode-aware version, so á/Á and ñ/Ñ fold as well). Text sizes
-- are enforced, as a fixed-size column of the original store would.
-- Declared types matter: the data sets read them to know integers, doubles,
-- booleans, dates and pictures apart.

CREATE TABLE Tbl_Estaciones (
  ID INTEGER PRIMARY KEY,
  Codigo VARCHAR(15) COLLATE NOCASE CHECK (length(Codigo) <= 15),
  Nombre VARCHAR(255) COLLATE NOCASE CHECK (length(Nombre) <= 255),
  Pais VARCHAR(100) COLLATE NOCASE CHECK (length(Pais) <= 100),
  Provincia VARCHAR(100) COLLATE NOCASE CHECK (length(Provincia) <= 100),
  CoordX DOUBLE,
  CoordY DOUBLE,
  Altitud DOUBLE,
  ComoLlegar MEMO COLLATE NOCASE,
  Observaciones MEMO COLLATE NOCASE,
  ImgMapaSituacion BLOB,
  Localidad VARCHAR(100) COLLATE NOCASE CHECK (length(Localidad) <= 100),
  ImgMapaEmplazamiento BLOB,
  ImgOrtoEmplazamiento BLOB,
  TipoFormVegetal VARCHAR(1) CHECK (length(TipoFormVegetal) <= 1),
  Cuenca VARCHAR(100) COLLATE NOCASE CHECK (length(Cuenca) <= 100),
  Rio VARCHAR(100) COLLATE NOCASE CHECK (length(Rio) <= 100)
);
CREATE INDEX IX_Estaciones_Codigo ON Tbl_Estaciones (Codigo);

CREATE TABLE Tbl_Muestra (
  ID INTEGER PRIMARY KEY,
  CodMuestra VARCHAR(50) COLLATE NOCASE CHECK (length(CodMuestra) <= 50),
  Fecha DATE,
  IDEstacion INTEGER,
  Autor VARCHAR(100) COLLATE NOCASE CHECK (length(Autor) <= 100),
  Observaciones MEMO COLLATE NOCASE,
  TipoCuantificacion SMALLINT,
  R_Abundancia DOUBLE,
  R_Riqueza_S DOUBLE,
  R_Colectores DOUBLE,
  R_Depredadores DOUBLE,
  R_Fijadores DOUBLE,
  R_Filtradores DOUBLE,
  R_Raspadores DOUBLE,
  R_Trepadores DOUBLE,
  R_Trituradores DOUBLE,
  R_TaxaTolerantes DOUBLE,
  R_TaxaIntolerantes DOUBLE,
  R_TaxaEPT DOUBLE,
  R_ABI DOUBLE,
  R_DivShannon_H DOUBLE,
  R_DivMargalef DOUBLE,
  R_Equitatividad_J DOUBLE,
  R_ASPT DOUBLE,
  R_IMEERA_B DOUBLE,
  R_IMEERA_P DOUBLE,
  R_GraphResult BLOB,
  Campana VARCHAR(100) COLLATE NOCASE CHECK (length(Campana) <= 100)
);
-- Campana: the field campaign the sample belongs to, free text such as verano 2019.
-- A sample may have a campaign and no date. Databases made before it get the column
-- when opened (SchemaUpgrade).
CREATE INDEX IX_Muestra_IDEstacion ON Tbl_Muestra (IDEstacion);
-- The author pick list is refilled with the distinct authors whenever a sample
-- returns to browse state.
CREATE INDEX IX_Muestra_Autor ON Tbl_Muestra (Autor);
-- The campaign pick list likewise, and the samples of a station in a campaign.
CREATE INDEX IX_Muestra_Campana ON Tbl_Muestra (Campana);

CREATE TABLE Tbl_MuestraDat (
  ID INTEGER PRIMARY KEY,
  IDMuestra INTEGER,
  IDTaxon INTEGER,
  Cantidad DOUBLE,
  Observaciones VARCHAR(255) COLLATE NOCASE CHECK (length(Observaciones) <= 255),
  -- The taxon name of a pasted line as the user wrote it (before conversion; the
  -- names joined by " + " when several rows made the line); empty for lines added
  -- from the taxa tree. Databases made before it get it when opened (SchemaUpgrade).
  TextoOriginal MEMO COLLATE NOCASE
);
CREATE INDEX IX_MuestraDat_IDMuestra ON Tbl_MuestraDat (IDMuestra, IDTaxon);
CREATE INDEX IX_MuestraDat_IDTaxon ON Tbl_MuestraDat (IDTaxon);

-- What a published dataset says about itself (the Darwin Core archive's eml.xml):
-- title, abstract, people, licence, methods..., one row per item, kept between
-- exports. The item names are the program's own (DatasetMetadata); items the program
-- does not know are left alone, so a newer version's items survive an older one.
-- Databases made before it get it when opened (SchemaUpgrade).
CREATE TABLE Tbl_MetadatosPublicacion (
  Clave VARCHAR(50) PRIMARY KEY COLLATE NOCASE,
  Valor MEMO
);

-- Reference data, read only for the program.

CREATE TABLE Tbl_Taxones (
  ID INTEGER PRIMARY KEY,
  Nombre VARCHAR(100) COLLATE NOCASE,
  NombreOrden VARCHAR(100) COLLATE NOCASE,
  IDOrden INTEGER,
  NomTot VARCHAR(100) COLLATE NOCASE,
  EsColector BOOLEAN NOT NULL DEFAULT 0,
  EsDepredador BOOLEAN NOT NULL DEFAULT 0,
  EsFijador BOOLEAN NOT NULL DEFAULT 0,
  EsFiltrador BOOLEAN NOT NULL DEFAULT 0,
  EsRaspador BOOLEAN NOT NULL DEFAULT 0,
  EsEscalador BOOLEAN NOT NULL DEFAULT 0,
  EsTriturador BOOLEAN NOT NULL DEFAULT 0,
  EsTolerant BOOLEAN NOT NULL DEFAULT 0,
  EsIntolerant BOOLEAN NOT NULL DEFAULT 0,
  EsEPT BOOLEAN NOT NULL DEFAULT 0,
  IMEERA_ABI DOUBLE,
  NomCompuesto VARCHAR(150) COLLATE NOCASE,
  Fuente MEMO
);

CREATE TABLE Tbl_ConvNombres (
  Nombre VARCHAR(100) COLLATE NOCASE,
  NombreTransformado VARCHAR(100) COLLATE NOCASE,
  Nota MEMO
);
CREATE INDEX IX_ConvNombres_Nombre ON Tbl_ConvNombres (Nombre);

CREATE TABLE Dic_Paises (
  Nombre VARCHAR(100) COLLATE NOCASE
);

CREATE TABLE Tbl_Docs (
  ID INTEGER PRIMARY KEY,
  SectionName VARCHAR(10) COLLATE NOCASE,
  FileURL VARCHAR(255) COLLATE NOCASE,
  ThumbnailFileName VARCHAR(255),
  Notes MEMO
);

-- Saved queries.

CREATE VIEW Que_Taxones AS
SELECT ID, Nombre, NombreOrden, IDOrden, NomTot
FROM Tbl_Taxones;

-- "Most used" taxa: the 40 taxa found in the largest number of samples (a sample
-- holds a taxon at most once, so lines counted per taxon are samples counted),
-- ties at the fortieth place broken by identifier.
CREATE VIEW Que_TaxonesMaxUsed AS
SELECT t.ID, t.Nombre, t.NombreOrden, t.IDOrden, t.NomTot
FROM Tbl_Taxones t
JOIN (SELECT IDTaxon, COUNT(*) AS Usos
      FROM Tbl_MuestraDat
      WHERE IDTaxon IS NOT NULL
      GROUP BY IDTaxon
      ORDER BY Usos DESC, IDTaxon ASC
      LIMIT 40) u ON u.IDTaxon = t.ID;

-- One row per sample line, whatever its taxon: a line whose taxon is unknown has
-- every flag false and no score.
CREATE VIEW Que_MuestraDAT AS
SELECT d.ID AS ID,
       d.IDMuestra AS IDMuestra,
       d.IDTaxon AS IDTaxon,
       d.Cantidad AS Cantidad,
       COALESCE(t.EsColector, 0) AS EsColector,
       COALESCE(t.EsDepredador, 0) AS EsDepredador,
       COALESCE(t.EsFijador, 0) AS EsFijador,
       COALESCE(t.EsFiltrador, 0) AS EsFiltrador,
       COALESCE(t.EsRaspador, 0) AS EsRaspador,
       COALESCE(t.EsEscalador, 0) AS EsEscalador,
       COALESCE(t.EsTriturador, 0) AS EsTriturador,
       COALESCE(t.EsTolerant, 0) AS EsTolerant,
       COALESCE(t.EsIntolerant, 0) AS EsIntolerant,
       COALESCE(t.EsEPT, 0) AS EsEPT,
       t.IMEERA_ABI AS IMEERA_ABI,
       t.NomCompuesto AS NomCompuesto,
       t.NomTot AS NomTot,
       d.Observaciones AS Observaciones
FROM Tbl_MuestraDat d
LEFT JOIN Tbl_Taxones t ON t.ID = d.IDTaxon;

-- One row per sample with its station's data; a sample without a station is
-- listed with empty station columns.
CREATE VIEW Que_Muestra AS
SELECT m.ID AS keyIDMuestra,
       m.CodMuestra AS CodMuestra,
       m.Fecha AS Fecha,
       m.Autor AS Autor,
       m.Observaciones AS "Tbl_Muestra.Observaciones",
       m.TipoCuantificacion AS TipoCuantificacion,
       CASE m.TipoCuantificacion
         WHEN 0 THEN 'Presencia/ausencia'
         WHEN 1 THEN 'Rango de abundancia (1-5)'
         WHEN 2 THEN 'Porcentaje (%)'
         WHEN 3 THEN 'Cantidad (ind/m2)'
         ELSE ''
       END AS TipoCuantificacionDescripcion,
       m.IDEstacion AS IDEstacion,
       e.Codigo AS Codigo,
       e.Nombre AS Nombre,
       e.Pais AS Pais,
       e.Provincia AS Provincia,
       e.Localidad AS Localidad,
       e.Cuenca AS Cuenca,
       e.Rio AS Rio,
       e.CoordX AS CoordX,
       e.CoordY AS CoordY,
       e.Altitud AS Altitud,
       e.ComoLlegar AS ComoLlegar,
       e.Observaciones AS "Tbl_Estaciones.Observaciones",
       e.ImgMapaSituacion AS ImgMapaSituacion,
       e.ImgMapaEmplazamiento AS ImgMapaEmplazamiento,
       e.ImgOrtoEmplazamiento AS ImgOrtoEmplazamiento,
       e.TipoFormVegetal AS TipoFormVegetal,
       CASE e.TipoFormVegetal
         WHEN 'P' THEN 'Páramo'
         WHEN 'B' THEN 'Bosque'
         ELSE ''
       END AS TipoFormVegetalDescripcion,
       m.R_Abundancia AS R_Abundancia,
       m.R_Riqueza_S AS R_Riqueza_S,
       m.R_Colectores AS R_Colectores,
       m.R_Depredadores AS R_Depredadores,
       m.R_Fijadores AS R_Fijadores,
       m.R_Filtradores AS R_Filtradores,
       m.R_Raspadores AS R_Raspadores,
       m.R_Trepadores AS R_Trepadores,
       m.R_Trituradores AS R_Trituradores,
       m.R_TaxaTolerantes AS R_TaxaTolerantes,
       m.R_TaxaIntolerantes AS R_TaxaIntolerantes,
       m.R_TaxaEPT AS R_TaxaEPT,
       m.R_ABI AS R_ABI,
       m.R_DivShannon_H AS R_DivShannon_H,
       m.R_DivMargalef AS R_DivMargalef,
       m.R_Equitatividad_J AS R_Equitatividad_J,
       m.R_ASPT AS R_ASPT,
       m.R_IMEERA_B AS R_IMEERA_B,
       m.R_IMEERA_P AS R_IMEERA_P,
       m.R_GraphResult AS R_GraphResult,
       CASE e.TipoFormVegetal
         WHEN 'P' THEN 'IMEERA-P (páramo)'
         WHEN 'B' THEN 'IMEERA-B (bosque)'
         ELSE 'IMEERA'
       END AS NombreIndice
FROM Tbl_Muestra m
LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion;
