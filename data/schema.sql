-- The Brevoro database as an installation ships it.
--
-- Type rules (SQLite stands in for the Jet file):
--   a table's own _ID key     INTEGER PRIMARY KEY AUTOINCREMENT (identifiers are never reused)
--   other _ID, _IN            INTEGER
--   _NV, _CH                  TEXT COLLATE NOCASE (lookups and duplicate tests ignore case)
--   _BT                       INTEGER NOT NULL DEFAULT 0, 0 or 1
--   _SD                       TEXT 'YYYY-MM-DD'
--   _DT                       TEXT 'YYYY-MM-DD HH:MM:SS'
-- Text lengths are not declared here: the schema description in common/ holds them and the
-- editors and commands enforce them.
--
-- Left out on purpose: Patient_T.Patient_Type_ID, Visit_T.Assisting_NV and the table lkPalmCPT_T.
-- The desktop's start-up adds them to a file that lacks them, and the column order of
-- Patient_T and Visit_T depends on their being appended last.
--
-- Links between tables are indexed but not declared as foreign keys: deletes are done by the
-- program in order (charges, visits, patient), never by cascade.

-- Patients, visits, charges ------------------------------------------------------------------

CREATE TABLE Patient_T (
    Patient_ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Patient_Account_NV         TEXT COLLATE NOCASE,
    Last_Name_NV               TEXT COLLATE NOCASE,
    First_Name_NV              TEXT COLLATE NOCASE,
    DOB_SD                     TEXT,
    Gender_CH                  TEXT COLLATE NOCASE,
    Phone_NV                   TEXT COLLATE NOCASE,
    Allergies_NV               TEXT COLLATE NOCASE,
    Physician_Name_NV          TEXT COLLATE NOCASE,
    Physician_ID               INTEGER,
    Charging_Physician_Name_NV TEXT COLLATE NOCASE,
    Last_Update_Date_DT        TEXT,
    Add_To_Palm_BT             INTEGER NOT NULL DEFAULT 0 CHECK (Add_To_Palm_BT IN (0, 1)),
    Inactive_BT                INTEGER NOT NULL DEFAULT 0 CHECK (Inactive_BT IN (0, 1))
);
-- Not unique: the details window keeps accounts unique, and the conduit may briefly hold a
-- handheld patient whose account is still empty.
CREATE INDEX Patient_T_Patient_Account_NV ON Patient_T (Patient_Account_NV);
CREATE INDEX Patient_T_Physician_ID ON Patient_T (Physician_ID);
CREATE INDEX Patient_T_Name ON Patient_T (Last_Name_NV, First_Name_NV);

CREATE TABLE Visit_T (
    Visit_ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    Patient_ID                 INTEGER,
    Is_History_BT              INTEGER NOT NULL DEFAULT 0 CHECK (Is_History_BT IN (0, 1)),
    Referring_NV               TEXT COLLATE NOCASE,
    Location_NV                TEXT COLLATE NOCASE,
    Room_NV                    TEXT COLLATE NOCASE,
    Notes_NV                   TEXT COLLATE NOCASE,
    DOA_SD                     TEXT,
    Discharge_SD               TEXT,
    Medication_NV              TEXT COLLATE NOCASE,
    Visit_Type_Desc_NV         TEXT COLLATE NOCASE,
    Complaint_NV               TEXT COLLATE NOCASE,
    File_Path_NV               TEXT COLLATE NOCASE,
    Last_Update_Date_DT        TEXT,
    Add_To_Palm_BT             INTEGER NOT NULL DEFAULT 0 CHECK (Add_To_Palm_BT IN (0, 1)),
    Inactive_BT                INTEGER NOT NULL DEFAULT 0 CHECK (Inactive_BT IN (0, 1))
);
CREATE INDEX Visit_T_Patient_ID ON Visit_T (Patient_ID);

-- The conduit inserts a charge with its first ICD code alone, so the other three slots must
-- default to the blank code row (1); a NULL there would drop the charge from the charge list.
CREATE TABLE Charge_T (
    Charge_ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    Visit_ID                   INTEGER,
    CPT_ID                     INTEGER,
    Modifier_ID                INTEGER,
    ICD1_ID                    INTEGER,
    ICD2_ID                    INTEGER DEFAULT 1,
    ICD3_ID                    INTEGER DEFAULT 1,
    ICD4_ID                    INTEGER DEFAULT 1,
    Procedure_Date_SD          TEXT,
    Charging_Physician_NV      TEXT COLLATE NOCASE,
    Responsibility_NV          TEXT COLLATE NOCASE,
    Attending_NV               TEXT COLLATE NOCASE,
    Record_Status_IN           INTEGER,
    Last_Update_Date_DT        TEXT,
    Inactive_BT                INTEGER NOT NULL DEFAULT 0 CHECK (Inactive_BT IN (0, 1))
);
CREATE INDEX Charge_T_Visit_ID ON Charge_T (Visit_ID);
CREATE INDEX Charge_T_CPT_ID ON Charge_T (CPT_ID);
CREATE INDEX Charge_T_Modifier_ID ON Charge_T (Modifier_ID);
CREATE INDEX Charge_T_ICD1_ID ON Charge_T (ICD1_ID);
CREATE INDEX Charge_T_ICD2_ID ON Charge_T (ICD2_ID);
CREATE INDEX Charge_T_ICD3_ID ON Charge_T (ICD3_ID);
CREATE INDEX Charge_T_ICD4_ID ON Charge_T (ICD4_ID);
CREATE INDEX Charge_T_Visit_Latest ON Charge_T (Visit_ID, Procedure_Date_SD DESC, Charge_ID, Charging_Physician_NV);

-- Code tables --------------------------------------------------------------------------------
-- Row 1 of each is the blank code: an empty choice is stored as 1 and the lists leave it out.
-- Each number is one row, whatever its year: a unique index (common/SchemaUpgrade names them) lets two
-- PCs that add the same code at once keep one row. The programs' start-up adds one a database lacks.

CREATE TABLE lkCPT_T (
    CPT_ID                     INTEGER PRIMARY KEY AUTOINCREMENT,
    CPT_Number_NV              TEXT COLLATE NOCASE,
    CPT_Desc_NV                TEXT COLLATE NOCASE,
    CPT_Year_IN                INTEGER,
    CPT_Inactive_BT            INTEGER NOT NULL DEFAULT 0 CHECK (CPT_Inactive_BT IN (0, 1))
);
CREATE INDEX lkCPT_T_CPT_Number_NV ON lkCPT_T (CPT_Number_NV);
CREATE UNIQUE INDEX lkCPT_T_Number ON lkCPT_T (CPT_Number_NV);

CREATE TABLE lkICD_T (
    ICD_ID                     INTEGER PRIMARY KEY AUTOINCREMENT,
    ICD_Number_NV              TEXT COLLATE NOCASE,
    ICD_Desc_NV                TEXT COLLATE NOCASE,
    ICD_Year_IN                INTEGER,
    ICD_Inactive_BT            INTEGER NOT NULL DEFAULT 0 CHECK (ICD_Inactive_BT IN (0, 1))
);
CREATE INDEX lkICD_T_ICD_Number_NV ON lkICD_T (ICD_Number_NV);
CREATE UNIQUE INDEX lkICD_T_Number ON lkICD_T (ICD_Number_NV);

CREATE TABLE lkModifier_T (
    Modifier_ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    Modifier_Number_NV         TEXT COLLATE NOCASE,
    Modifier_Desc_NV           TEXT COLLATE NOCASE,
    Modifier_Year_IN           INTEGER,
    Modifier_Inactive_BT       INTEGER NOT NULL DEFAULT 0 CHECK (Modifier_Inactive_BT IN (0, 1))
);
CREATE INDEX lkModifier_T_Modifier_Number_NV ON lkModifier_T (Modifier_Number_NV);
CREATE UNIQUE INDEX lkModifier_T_Number ON lkModifier_T (Modifier_Number_NV);

INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES (1, '', '', 2005);
INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES (1, '', '', 2005);
INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV, Modifier_Year_IN)
    VALUES (1, '', '', 2005);

-- An older description table that only an unused command still names; kept so that it runs.
CREATE TABLE lkEMICD_T (
    EMICD_ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    EMICD_Desc_NV              TEXT COLLATE NOCASE
);

-- Handheld favourites ------------------------------------------------------------------------
-- ICD-9 favourites. Row 1 is blank like the code tables' row 1. (The CPT favourites table is
-- created by the desktop's start-up.)

CREATE TABLE lkPalmEM_T (
    EM_ID                      INTEGER PRIMARY KEY AUTOINCREMENT,
    EM_Number_NV               TEXT COLLATE NOCASE,
    EM_Desc_NV                 TEXT COLLATE NOCASE,
    EM_Sync_BT                 INTEGER NOT NULL DEFAULT 0 CHECK (EM_Sync_BT IN (0, 1)),
    EM_Year_IN                 INTEGER,
    EM_Inactive_BT             INTEGER NOT NULL DEFAULT 0 CHECK (EM_Inactive_BT IN (0, 1))
);
CREATE INDEX lkPalmEM_T_EM_Number_NV ON lkPalmEM_T (EM_Number_NV);
CREATE UNIQUE INDEX lkPalmEM_T_Number_Year ON lkPalmEM_T (EM_Number_NV, coalesce(EM_Year_IN, 0));

INSERT INTO lkPalmEM_T (EM_ID, EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN)
    VALUES (1, '', '', 0, 2005);

-- Written by the favourites windows, read by nothing; one row so that the update has a target.
CREATE TABLE DEVICESYNCINFO (
    UpdateFavorites            INTEGER NOT NULL DEFAULT 0 CHECK (UpdateFavorites IN (0, 1))
);
INSERT INTO DEVICESYNCINFO (UpdateFavorites) VALUES (0);

-- Lists behind the pick lists ----------------------------------------------------------------

CREATE TABLE lkPhysician_T (
    Physician_ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    Physician_Last_Name_NV     TEXT COLLATE NOCASE,
    Physician_First_Name_NV    TEXT COLLATE NOCASE
);

CREATE TABLE lkAllergy_T (
    Allergy_ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Allergy_Desc_NV            TEXT COLLATE NOCASE
);

CREATE TABLE lkMedication_T (
    Medication_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Medication_Desc_NV         TEXT COLLATE NOCASE
);

CREATE TABLE lkLocation_T (
    Location_ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    Location_Desc_NV           TEXT COLLATE NOCASE
);

CREATE TABLE lkVisit_Type_T (
    Visit_Type_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Visit_Type_Desc_NV         TEXT COLLATE NOCASE
);

-- Charging physicians are HotSync user names; the name columns are optional display names.
CREATE TABLE lkCharging_Physician_T (
    Charging_Physician_ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    Charging_Physician_NV           TEXT COLLATE NOCASE,
    Charging_Physician_FirstName_NV TEXT COLLATE NOCASE,
    Charging_Physician_LastName_NV  TEXT COLLATE NOCASE,
    Hidden_BT                       INTEGER NOT NULL DEFAULT 0 CHECK (Hidden_BT IN (0, 1))
);
CREATE INDEX lkCharging_Physician_T_Charging_Physician_NV
    ON lkCharging_Physician_T (Charging_Physician_NV);
CREATE UNIQUE INDEX lkCharging_Physician_T_Name ON lkCharging_Physician_T (Charging_Physician_NV);

-- Program state ------------------------------------------------------------------------------
-- Prefs_T holds exactly one row. Colours are 0x00BBGGRR (red in the lowest byte).
-- The two specialty columns are written only by the specialty picker.

CREATE TABLE Prefs_T (
    Refresh_Status_BT          INTEGER NOT NULL DEFAULT 0 CHECK (Refresh_Status_BT IN (0, 1)),
    Synch_Suppress_BT          INTEGER NOT NULL DEFAULT 0 CHECK (Synch_Suppress_BT IN (0, 1)),
    Archive_Records_BT         INTEGER NOT NULL DEFAULT 0 CHECK (Archive_Records_BT IN (0, 1)),
    Archive_Rec_Color_IN       INTEGER,
    To_HH_Color_IN             INTEGER,
    CPT_Speciality_DB_NV       TEXT COLLATE NOCASE,
    ICD_Speciality_DB_NV       TEXT COLLATE NOCASE
);
INSERT INTO Prefs_T (Refresh_Status_BT, Synch_Suppress_BT, Archive_Records_BT,
                     Archive_Rec_Color_IN, To_HH_Color_IN)
    VALUES (0, 0, 0,
            12632256,   -- inactive rows: light grey,   red 192, green 192, blue 192
            12648447);  -- to the handheld: pale yellow, red 255, green 255, blue 192

-- Named settings of the charge-checking service; one row per name.
CREATE TABLE Preferences_T (
    Preference_Name_NV         TEXT COLLATE NOCASE UNIQUE,
    Preference_Value_NV        TEXT COLLATE NOCASE
);

CREATE TABLE States_T (
    State_Long_NV              TEXT COLLATE NOCASE,
    State_Short_NV             TEXT COLLATE NOCASE
);
INSERT INTO States_T (State_Long_NV, State_Short_NV) VALUES
    ('Alabama', 'AL'), ('Alaska', 'AK'), ('Arizona', 'AZ'), ('Arkansas', 'AR'),
    ('California', 'CA'), ('Colorado', 'CO'), ('Connecticut', 'CT'), ('Delaware', 'DE'),
    ('District of Columbia', 'DC'), ('Florida', 'FL'), ('Georgia', 'GA'), ('Hawaii', 'HI'),
    ('Idaho', 'ID'), ('Illinois', 'IL'), ('Indiana', 'IN'), ('Iowa', 'IA'),
    ('Kansas', 'KS'), ('Kentucky', 'KY'), ('Louisiana', 'LA'), ('Maine', 'ME'),
    ('Maryland', 'MD'), ('Massachusetts', 'MA'), ('Michigan', 'MI'), ('Minnesota', 'MN'),
    ('Mississippi', 'MS'), ('Missouri', 'MO'), ('Montana', 'MT'), ('Nebraska', 'NE'),
    ('Nevada', 'NV'), ('New Hampshire', 'NH'), ('New Jersey', 'NJ'), ('New Mexico', 'NM'),
    ('New York', 'NY'), ('North Carolina', 'NC'), ('North Dakota', 'ND'), ('Ohio', 'OH'),
    ('Oklahoma', 'OK'), ('Oregon', 'OR'), ('Pennsylvania', 'PA'), ('Rhode Island', 'RI'),
    ('South Carolina', 'SC'), ('South Dakota', 'SD'), ('Tennessee', 'TN'), ('Texas', 'TX'),
    ('Utah', 'UT'), ('Vermont', 'VT'), ('Virginia', 'VA'), ('Washington', 'WA'),
    ('West Virginia', 'WV'), ('Wisconsin', 'WI'), ('Wyoming', 'WY');

-- Specialty master list: each row names one specialty's CPT and ICD-9 tables
-- (column order matters to the specialty picker: key, CPT table, display name, ICD-9 table,
-- ICD-9 display name). Its rows and the specialty tables' rows come with the code set.
CREATE TABLE lkMasterTables_T (
    Master_Table_ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CPT_DB_Name_NV             TEXT COLLATE NOCASE,
    CPT_DB_Display_Name_NV     TEXT COLLATE NOCASE,
    ICD_DB_Name_NV             TEXT COLLATE NOCASE,
    ICD_DB_Display_Name_NV     TEXT COLLATE NOCASE
);

CREATE TABLE spCardiology_CPT_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));
CREATE TABLE spCardiology_ICD_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));
CREATE TABLE spInternalMedicine_CPT_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));
CREATE TABLE spInternalMedicine_ICD_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));
CREATE TABLE spPulmonology_CPT_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));
CREATE TABLE spPulmonology_ICD_T (
    Code_Number_NV TEXT COLLATE NOCASE, Code_Desc_NV TEXT COLLATE NOCASE, Code_Year_IN INTEGER,
    Code_Inactive_BT INTEGER NOT NULL DEFAULT 0 CHECK (Code_Inactive_BT IN (0, 1)));

INSERT INTO lkMasterTables_T (CPT_DB_Name_NV, CPT_DB_Display_Name_NV,
                              ICD_DB_Name_NV, ICD_DB_Display_Name_NV) VALUES
    ('spCardiology_CPT_T', 'Cardiology', 'spCardiology_ICD_T', 'Cardiology'),
    ('spInternalMedicine_CPT_T', 'Internal Medicine', 'spInternalMedicine_ICD_T',
     'Internal Medicine'),
    ('spPulmonology_CPT_T', 'Pulmonology', 'spPulmonology_ICD_T', 'Pulmonology');
