-- Demo data for a demo installation: lookup lists, a dozen made-up patients with their visits
-- and charges. Runs after schema.sql and codes_2005.sql. Every name, account and phone number
-- here is invented.

INSERT INTO lkPhysician_T (Physician_Last_Name_NV, Physician_First_Name_NV) VALUES
    ('Alvarez', 'Maria'), ('Brennan', 'Thomas'), ('Chu', 'Linda'), ('Okafor', 'Daniel'),
    ('Lindqvist', 'Erik'), ('Patel', 'Anita');

INSERT INTO lkLocation_T (Location_Desc_NV) VALUES
    ('Northside General'), ('Northside General ICU'), ('St. Brigid Medical Center'),
    ('Harbor View Hospital'), ('Riverside Rehabilitation'), ('Westgate Observation Unit');

INSERT INTO lkVisit_Type_T (Visit_Type_Desc_NV) VALUES
    ('Admission'), ('Consult'), ('Observation'), ('Critical Care'), ('Follow-up'),
    ('Emergency');

INSERT INTO lkAllergy_T (Allergy_Desc_NV) VALUES
    ('Penicillin'), ('Sulfa drugs'), ('Codeine'), ('Latex'), ('Iodine contrast'), ('Aspirin'),
    ('Shellfish'), ('Morphine');

INSERT INTO lkMedication_T (Medication_Desc_NV) VALUES
    ('Metoprolol 25 mg'), ('Lisinopril 10 mg'), ('Furosemide 40 mg'), ('Metformin 500 mg'),
    ('Warfarin 5 mg'), ('Atorvastatin 20 mg'), ('Albuterol inhaler'), ('Insulin glargine'),
    ('Heparin 5000 units SC'), ('Levothyroxine 50 mcg');

-- 'Dr Demo' is also the demo's HotSync user; 'hpark' shows a user with a display name, and
-- 'Dr Former' a hidden one.
INSERT INTO lkCharging_Physician_T (Charging_Physician_NV, Charging_Physician_FirstName_NV,
                                    Charging_Physician_LastName_NV, Hidden_BT) VALUES
    ('Dr Demo', NULL, NULL, 0),
    ('hpark', 'Helen', 'Park', 0),
    ('Dr Former', NULL, NULL, 1);

INSERT INTO Patient_T (Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD,
                       Gender_CH, Phone_NV, Allergies_NV, Physician_Name_NV, Physician_ID,
                       Charging_Physician_Name_NV, Last_Update_Date_DT, Add_To_Palm_BT,
                       Inactive_BT) VALUES
    (1, 'A10001', 'Whitfield', 'George', '1931-04-12', 'M', '(555) 201-3344',
     'Penicillin', 'Alvarez, Maria', 1, 'Dr Demo', '2005-03-07 08:15:00', 1, 0),
    (2, 'A10002', 'Moreno', 'Lucia', '1948-11-02', 'F', '(555) 201-7781',
     '', 'Brennan, Thomas', 2, 'Dr Demo', '2005-03-07 08:40:00', 1, 0),
    (3, 'A10003', 'Haddad', 'Samir', '1956-06-23', 'M', '(555) 310-0912',
     'Sulfa drugs, Codeine', 'Chu, Linda', 3, 'Dr Demo', '2005-03-06 17:05:00', 0, 0),
    (4, 'A10004', 'Kowalski', 'Irena', '1940-01-30', 'F', '(555) 310-4456',
     'Latex', 'Okafor, Daniel', 4, 'Dr Demo', '2005-03-05 11:20:00', 1, 0),
    (5, 'A10005', 'Nguyen', 'Thanh', '1972-09-14', 'M', '(555) 422-1180',
     '', 'Patel, Anita', 6, 'Dr Demo', '2005-03-04 09:00:00', 0, 0),
    (6, 'A10006', 'Adeyemi', 'Grace', '1965-12-08', 'F', '(555) 422-5093',
     'Iodine contrast', 'Lindqvist, Erik', 5, 'Dr Demo', '2005-03-07 10:30:00', 0, 0),
    (7, 'A10007', 'Brandt', 'Walter', '1928-02-17', 'M', '(555) 533-2208',
     'Aspirin, Morphine', 'Alvarez, Maria', 1, 'Dr Demo', '2005-02-20 14:45:00', 0, 1),
    (8, 'A10008', 'Sullivan', 'Maeve', '1983-07-29', 'F', '(555) 533-6670',
     'Shellfish', 'Chu, Linda', 3, 'hpark', '2005-03-03 16:10:00', 0, 0),
    (9, 'A10009', 'Petrov', 'Alexei', '1951-03-05', 'M', '(555) 644-9021',
     '', 'Okafor, Daniel', 4, 'Dr Demo', '2005-03-07 07:55:00', 1, 0),
    (10, 'A10010', 'Castillo', 'Rosa', '1937-10-21', 'F', '(555) 644-1357',
     'Penicillin, Sulfa drugs', 'Brennan, Thomas', 2, 'Dr Demo', '2005-01-28 12:00:00', 0, 1),
    (11, 'A10011', 'Lee', 'Jordan', '1990-05-16', 'U', '(555) 755-2468',
     '', 'Patel, Anita', 6, 'Dr Demo', '2005-03-06 19:25:00', 0, 0),
    (12, 'A10012', 'Okonkwo', 'Chidi', '1959-08-03', 'M', '',
     'Codeine', 'Lindqvist, Erik', 5, 'hpark', '2005-03-02 13:35:00', 0, 0);

-- Patients 7 and 10 are inactive, and so are their visits. Visits without a discharge date
-- are patients still in hospital.
INSERT INTO Visit_T (Visit_ID, Patient_ID, Is_History_BT, Referring_NV, Location_NV, Room_NV,
                     Notes_NV, DOA_SD, Discharge_SD, Medication_NV, Visit_Type_Desc_NV,
                     Complaint_NV, File_Path_NV, Last_Update_Date_DT, Add_To_Palm_BT,
                     Inactive_BT) VALUES
    (1, 1, 0, 'Alvarez, Maria', 'Northside General', '412-A', 'Daily weights; fluid limit 1.5 l.',
     '2005-03-01', NULL, 'Furosemide 40 mg, Metoprolol 25 mg', 'Admission',
     'Short of breath, leg swelling', NULL, '2005-03-07 08:15:00', 1, 0),
    (2, 1, 0, 'Alvarez, Maria', 'Northside General', '309', 'Rate control achieved.',
     '2004-12-10', '2004-12-14', 'Metoprolol 25 mg, Warfarin 5 mg', 'Admission',
     'Palpitations', NULL, '2004-12-14 15:00:00', 0, 0),
    (3, 2, 0, 'Brennan, Thomas', 'St. Brigid Medical Center', '221', 'Sputum culture pending.',
     '2005-03-04', NULL, 'Albuterol inhaler', 'Admission', 'Fever and cough', NULL,
     '2005-03-07 08:40:00', 1, 0),
    (4, 3, 0, 'Chu, Linda', 'Northside General ICU', 'ICU-6', 'On ventilator since admission.',
     '2005-03-05', NULL, 'Heparin 5000 units SC, Insulin glargine', 'Critical Care',
     'Respiratory distress', NULL, '2005-03-06 17:05:00', 0, 0),
    (5, 3, 0, 'Chu, Linda', 'Harbor View Hospital', '118', '', '2004-08-02', '2004-08-05',
     'Metformin 500 mg', 'Consult', 'High blood sugar', NULL, '2004-08-05 10:00:00', 0, 0),
    (6, 4, 0, 'Okafor, Daniel', 'Riverside Rehabilitation', '14', 'Physical therapy twice daily.',
     '2005-02-25', NULL, 'Levothyroxine 50 mcg, Atorvastatin 20 mg', 'Follow-up',
     'Hip fracture rehabilitation', NULL, '2005-03-05 11:20:00', 1, 0),
    (7, 4, 0, 'Okafor, Daniel', 'Northside General', '502', 'Repaired 2005-02-19.',
     '2005-02-18', '2005-02-25', 'Heparin 5000 units SC', 'Admission', 'Fall, hip pain', NULL,
     '2005-02-25 09:30:00', 0, 0),
    (8, 5, 0, 'Patel, Anita', 'Westgate Observation Unit', 'OBS-3', 'Troponins negative.',
     '2005-03-03', '2005-03-04', 'Atorvastatin 20 mg', 'Observation', 'Chest pain', NULL,
     '2005-03-04 09:00:00', 0, 0),
    (9, 6, 0, 'Lindqvist, Erik', 'St. Brigid Medical Center', '330', '', '2005-03-06', NULL,
     'Lisinopril 10 mg', 'Consult', 'Kidney function worse', NULL, '2005-03-07 10:30:00', 0, 0),
    (10, 7, 0, 'Alvarez, Maria', 'Harbor View Hospital', '207', '', '2005-01-10', '2005-01-19',
     'Warfarin 5 mg', 'Admission', 'Weakness on one side', NULL, '2005-02-20 14:45:00', 0, 1),
    (11, 7, 0, 'Alvarez, Maria', 'Riverside Rehabilitation', '9', '', '2005-01-19', '2005-02-16',
     'Warfarin 5 mg, Atorvastatin 20 mg', 'Follow-up', 'Stroke rehabilitation', NULL,
     '2005-02-20 14:45:00', 0, 1),
    (12, 8, 0, 'Chu, Linda', 'Northside General', '115', '', '2005-03-02', '2005-03-03',
     'Albuterol inhaler', 'Emergency', 'Asthma attack', NULL, '2005-03-03 16:10:00', 0, 0),
    (13, 9, 0, 'Okafor, Daniel', 'Northside General ICU', 'ICU-2', 'Lactate improving.',
     '2005-03-06', NULL, 'Heparin 5000 units SC', 'Critical Care', 'Confusion and fever', NULL,
     '2005-03-07 07:55:00', 1, 0),
    (14, 9, 0, 'Okafor, Daniel', 'Northside General', '418', '', '2004-11-03', '2004-11-08',
     'Lisinopril 10 mg', 'Admission', 'Burning on urination', NULL, '2004-11-08 12:00:00', 0, 0),
    (15, 9, 0, 'Okafor, Daniel', 'Harbor View Hospital', '210', '', '2004-06-14', '2004-06-16',
     '', 'Observation', 'Dizziness', NULL, '2004-06-16 11:00:00', 0, 0),
    (16, 10, 0, 'Brennan, Thomas', 'St. Brigid Medical Center', '240', '', '2005-01-05',
     '2005-01-12', 'Furosemide 40 mg', 'Admission', 'Short of breath', NULL,
     '2005-01-28 12:00:00', 0, 1),
    (17, 11, 0, 'Patel, Anita', 'Westgate Observation Unit', 'OBS-1', '', '2005-03-06', NULL,
     '', 'Observation', 'Fainting spell', NULL, '2005-03-06 19:25:00', 0, 0),
    (18, 12, 0, 'Lindqvist, Erik', 'Harbor View Hospital', '305', 'Surgery consulted.',
     '2005-02-27', '2005-03-02', 'Metformin 500 mg', 'Admission', 'Belly pain', NULL,
     '2005-03-02 13:35:00', 0, 0);

-- Charges are listed by code number and resolved to identifiers here; an empty number is the
-- blank code row. Visits 9 and 17 have no charges yet.
CREATE TEMP TABLE demo_charge (
    visit INTEGER, cpt TEXT, modifier TEXT, icd1 TEXT, icd2 TEXT, icd3 TEXT, icd4 TEXT,
    proc_date TEXT, physician TEXT
);
INSERT INTO demo_charge VALUES
    (1, '99223', '', '428.0', '427.31', '401.9', '', '2005-03-01', 'Dr Demo'),
    (1, '99232', '', '428.0', '427.31', '', '', '2005-03-02', 'Dr Demo'),
    (1, '99232', '', '428.0', '', '', '', '2005-03-03', 'Dr Demo'),
    (1, '93010', '26', '427.31', '', '', '', '2005-03-03', 'Dr Demo'),
    (2, '99222', '', '427.31', '', '', '', '2004-12-10', 'Dr Demo'),
    (2, '99238', '', '427.31', '401.9', '', '', '2004-12-14', 'Dr Demo'),
    (3, '99223', '', '486', '491.21', '786.05', '305.1', '2005-03-04', 'Dr Demo'),
    (3, '99233', '', '486', '491.21', '', '', '2005-03-05', 'Dr Demo'),
    (4, '99291', '', '518.81', '038.9', '995.92', '', '2005-03-05', 'Dr Demo'),
    (4, '31500', '', '518.81', '', '', '', '2005-03-05', 'Dr Demo'),
    (4, '36556', '59', '038.9', '', '', '', '2005-03-05', 'Dr Demo'),
    (4, '94656', '', '518.81', '', '', '', '2005-03-05', 'Dr Demo'),
    (4, '99292', '', '518.81', '038.9', '', '', '2005-03-06', 'Dr Demo'),
    (5, '99253', '', '250.02', '', '', '', '2004-08-02', 'Dr Demo'),
    (6, '99231', '', '820.8', '733.00', '', '', '2005-03-01', 'Dr Demo'),
    (7, '99223', '57', '820.8', '', '', '', '2005-02-18', 'Dr Demo'),
    (7, '99232', '24', '820.8', '285.1', '', '', '2005-02-21', 'Dr Demo'),
    (7, '99239', '', '820.8', '', '', '', '2005-02-25', 'Dr Demo'),
    (8, '99219', '', '786.50', '272.4', '', '', '2005-03-03', 'Dr Demo'),
    (8, '99217', '', '786.50', '', '', '', '2005-03-04', 'Dr Demo'),
    (10, '99222', '', '434.91', '427.31', '', '', '2005-01-10', 'Dr Demo'),
    (10, '99238', '', '434.91', '', '', '', '2005-01-19', 'Dr Demo'),
    (11, '99231', '', '434.91', 'V58.61', '', '', '2005-01-25', 'Dr Demo'),
    (12, '99284', '', '493.92', '', '', '', '2005-03-02', 'hpark'),
    (12, '94010', '', '493.92', '', '', '', '2005-03-02', 'Park, Helen'),
    (13, '99291', '25', '995.91', '599.0', '780.09', '584.9', '2005-03-06', 'Dr Demo'),
    (13, '62270', '', '780.6', '780.09', '', '', '2005-03-06', 'Dr Demo'),
    (14, '99222', '', '599.0', '', '', '', '2004-11-03', 'Dr Demo'),
    (14, '99238', '', '599.0', '', '', '', '2004-11-08', 'Dr Demo'),
    (15, '99218', '', '780.4', '', '', '', '2004-06-14', 'Dr Demo'),
    (16, '99222', '', '428.0', '585', '', '', '2005-01-05', 'Dr Demo'),
    (18, '99223', '', '789.00', '574.00', '', '', '2005-02-27', 'hpark'),
    (18, '99232', '', '574.00', '250.00', '', '', '2005-02-28', 'hpark');

-- A number that is not in the code set resolves to NULL, which the installation check catches.
INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID,
                      Procedure_Date_SD, Charging_Physician_NV, Responsibility_NV, Attending_NV,
                      Record_Status_IN, Last_Update_Date_DT)
    SELECT d.visit,
           (SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = d.cpt AND CPT_Year_IN = 2005),
           (SELECT Modifier_ID FROM lkModifier_T
             WHERE Modifier_Number_NV = d.modifier AND Modifier_Year_IN = 2005),
           (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = d.icd1 AND ICD_Year_IN = 2005),
           (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = d.icd2 AND ICD_Year_IN = 2005),
           (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = d.icd3 AND ICD_Year_IN = 2005),
           (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = d.icd4 AND ICD_Year_IN = 2005),
           d.proc_date, d.physician, '', '', 1, d.proc_date || ' 18:00:00'
    FROM demo_charge AS d
    ORDER BY d.rowid;
DROP TABLE demo_charge;
