-- The 2005 code set shipped with an installation: a working selection of hospital CPT codes,
-- common ICD-9-CM diagnoses and the usual modifiers, with short descriptions of our own, plus
-- a starter list of ICD-9 favourites for the handheld and the sample specialty tables.
-- Runs after schema.sql; identifiers are left to the tables (1 is the blank row).

INSERT INTO lkCPT_T (CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES
    -- hospital visits
    ('99217', 'Observation discharge day', 2005),
    ('99218', 'Observation admission, low complexity', 2005),
    ('99219', 'Observation admission, moderate complexity', 2005),
    ('99220', 'Observation admission, high complexity', 2005),
    ('99221', 'First hospital day, low complexity', 2005),
    ('99222', 'First hospital day, moderate complexity', 2005),
    ('99223', 'First hospital day, high complexity', 2005),
    ('99231', 'Follow-up hospital day, stable patient', 2005),
    ('99232', 'Follow-up hospital day, minor complication', 2005),
    ('99233', 'Follow-up hospital day, unstable or new problem', 2005),
    ('99234', 'Admit and discharge same day, low complexity', 2005),
    ('99235', 'Admit and discharge same day, moderate complexity', 2005),
    ('99236', 'Admit and discharge same day, high complexity', 2005),
    ('99238', 'Discharge day, 30 minutes or less', 2005),
    ('99239', 'Discharge day, more than 30 minutes', 2005),
    -- consults
    ('99241', 'Office consult, brief', 2005),
    ('99242', 'Office consult, short', 2005),
    ('99243', 'Office consult, moderate', 2005),
    ('99244', 'Office consult, extended', 2005),
    ('99245', 'Office consult, comprehensive', 2005),
    ('99251', 'Inpatient consult, brief', 2005),
    ('99252', 'Inpatient consult, short', 2005),
    ('99253', 'Inpatient consult, moderate', 2005),
    ('99254', 'Inpatient consult, extended', 2005),
    ('99255', 'Inpatient consult, comprehensive', 2005),
    ('99261', 'Inpatient consult follow-up, brief', 2005),
    ('99262', 'Inpatient consult follow-up, moderate', 2005),
    ('99263', 'Inpatient consult follow-up, extended', 2005),
    -- emergency and critical care
    ('99283', 'Emergency visit, moderate severity', 2005),
    ('99284', 'Emergency visit, high severity', 2005),
    ('99285', 'Emergency visit, life-threatening', 2005),
    ('99291', 'Critical care, first 30-74 minutes', 2005),
    ('99292', 'Critical care, each further 30 minutes', 2005),
    ('99356', 'Prolonged inpatient service, first hour', 2005),
    ('99357', 'Prolonged inpatient service, each further 30 minutes', 2005),
    -- procedures
    ('31500', 'Emergency endotracheal intubation', 2005),
    ('31622', 'Bronchoscopy, diagnostic', 2005),
    ('31624', 'Bronchoscopy with lavage', 2005),
    ('32000', 'Thoracentesis, needle', 2005),
    ('36556', 'Central venous catheter, age 5 or older', 2005),
    ('36620', 'Arterial line placement', 2005),
    ('43239', 'Upper endoscopy with biopsy', 2005),
    ('45378', 'Colonoscopy, diagnostic', 2005),
    ('49080', 'Paracentesis, first', 2005),
    ('62270', 'Lumbar puncture, diagnostic', 2005),
    ('92950', 'Cardiopulmonary resuscitation', 2005),
    ('92960', 'External cardioversion', 2005),
    ('93010', 'ECG reading and report', 2005),
    ('93307', 'Transthoracic echo, complete', 2005),
    ('93312', 'Transesophageal echo', 2005),
    ('93503', 'Pulmonary artery catheter placement', 2005),
    ('94010', 'Spirometry', 2005),
    ('94656', 'Ventilator management, first day', 2005),
    ('94657', 'Ventilator management, later day', 2005);

INSERT INTO lkICD_T (ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES
    -- infections
    ('008.45', 'C. difficile colitis', 2005),
    ('038.9', 'Septicemia, unspecified', 2005),
    ('041.11', 'Staph aureus infection', 2005),
    ('042', 'HIV disease', 2005),
    ('070.54', 'Chronic hepatitis C', 2005),
    ('079.99', 'Viral infection, unspecified', 2005),
    ('112.0', 'Thrush', 2005),
    -- neoplasms
    ('153.9', 'Colon cancer', 2005),
    ('162.9', 'Lung cancer', 2005),
    ('174.9', 'Breast cancer, female', 2005),
    ('185', 'Prostate cancer', 2005),
    ('197.7', 'Metastasis to liver', 2005),
    -- endocrine, metabolic, blood
    ('242.90', 'Hyperthyroidism', 2005),
    ('244.9', 'Hypothyroidism', 2005),
    ('250.00', 'Diabetes type 2, controlled', 2005),
    ('250.01', 'Diabetes type 1, controlled', 2005),
    ('250.02', 'Diabetes type 2, uncontrolled', 2005),
    ('250.11', 'Diabetic ketoacidosis, type 1', 2005),
    ('250.40', 'Diabetes with kidney disease', 2005),
    ('250.60', 'Diabetes with neuropathy', 2005),
    ('272.0', 'High cholesterol', 2005),
    ('272.4', 'Hyperlipidemia', 2005),
    ('276.1', 'Low sodium', 2005),
    ('276.2', 'Acidosis', 2005),
    ('276.5', 'Dehydration', 2005),
    ('276.7', 'High potassium', 2005),
    ('276.8', 'Low potassium', 2005),
    ('278.00', 'Obesity', 2005),
    ('280.9', 'Iron deficiency anemia', 2005),
    ('285.1', 'Anemia after acute blood loss', 2005),
    ('285.9', 'Anemia, unspecified', 2005),
    ('287.5', 'Low platelets', 2005),
    ('288.0', 'Neutropenia', 2005),
    -- mental, nervous system
    ('290.0', 'Senile dementia', 2005),
    ('291.81', 'Alcohol withdrawal', 2005),
    ('296.20', 'Major depression, single episode', 2005),
    ('300.00', 'Anxiety', 2005),
    ('303.90', 'Alcohol dependence', 2005),
    ('305.1', 'Tobacco use', 2005),
    ('311', 'Depression', 2005),
    ('331.0', 'Alzheimer disease', 2005),
    ('332.0', 'Parkinson disease', 2005),
    ('345.90', 'Epilepsy', 2005),
    -- circulatory
    ('401.1', 'Benign hypertension', 2005),
    ('401.9', 'Hypertension', 2005),
    ('402.91', 'Hypertensive heart disease with heart failure', 2005),
    ('403.91', 'Hypertensive kidney disease with kidney failure', 2005),
    ('410.71', 'Non-Q-wave heart attack, first episode', 2005),
    ('410.91', 'Heart attack, first episode', 2005),
    ('411.1', 'Unstable angina', 2005),
    ('413.9', 'Angina', 2005),
    ('414.01', 'Coronary artery disease', 2005),
    ('415.19', 'Pulmonary embolism', 2005),
    ('424.1', 'Aortic valve disease', 2005),
    ('425.4', 'Cardiomyopathy', 2005),
    ('427.1', 'Ventricular tachycardia', 2005),
    ('427.31', 'Atrial fibrillation', 2005),
    ('427.32', 'Atrial flutter', 2005),
    ('427.5', 'Cardiac arrest', 2005),
    ('427.89', 'Other rhythm disorder, bradycardia', 2005),
    ('428.0', 'Congestive heart failure', 2005),
    ('428.21', 'Acute systolic heart failure', 2005),
    ('428.23', 'Acute on chronic systolic heart failure', 2005),
    ('429.3', 'Enlarged heart', 2005),
    ('434.91', 'Stroke, arterial occlusion', 2005),
    ('435.9', 'Transient ischemic attack', 2005),
    ('436', 'Stroke, unspecified', 2005),
    ('440.21', 'Leg artery disease with claudication', 2005),
    ('453.40', 'Deep vein thrombosis, leg', 2005),
    ('458.9', 'Low blood pressure', 2005),
    -- respiratory
    ('466.0', 'Acute bronchitis', 2005),
    ('481', 'Pneumococcal pneumonia', 2005),
    ('482.9', 'Bacterial pneumonia', 2005),
    ('486', 'Pneumonia, organism unspecified', 2005),
    ('491.21', 'COPD flare', 2005),
    ('492.8', 'Emphysema', 2005),
    ('493.90', 'Asthma', 2005),
    ('493.92', 'Asthma attack', 2005),
    ('496', 'Chronic airway obstruction', 2005),
    ('507.0', 'Aspiration pneumonia', 2005),
    ('511.9', 'Pleural effusion', 2005),
    ('512.8', 'Pneumothorax', 2005),
    ('518.0', 'Lung collapse', 2005),
    ('518.81', 'Acute respiratory failure', 2005),
    ('518.84', 'Acute on chronic respiratory failure', 2005),
    -- digestive
    ('530.81', 'Acid reflux', 2005),
    ('560.9', 'Bowel obstruction', 2005),
    ('562.11', 'Diverticulitis', 2005),
    ('571.2', 'Alcoholic cirrhosis', 2005),
    ('571.5', 'Cirrhosis', 2005),
    ('574.00', 'Gallstones with acute cholecystitis', 2005),
    ('577.0', 'Acute pancreatitis', 2005),
    ('578.1', 'Black stools', 2005),
    ('578.9', 'GI bleeding', 2005),
    -- genitourinary
    ('584.9', 'Acute kidney failure', 2005),
    ('585', 'Chronic kidney failure', 2005),
    ('592.0', 'Kidney stone', 2005),
    ('599.0', 'Urinary tract infection', 2005),
    ('600.00', 'Enlarged prostate', 2005),
    -- skin, bones
    ('682.6', 'Cellulitis of leg', 2005),
    ('682.9', 'Cellulitis', 2005),
    ('707.03', 'Pressure sore, lower back', 2005),
    ('715.90', 'Osteoarthritis', 2005),
    ('724.2', 'Low back pain', 2005),
    ('733.00', 'Osteoporosis', 2005),
    ('820.8', 'Hip fracture', 2005),
    -- symptoms
    ('780.09', 'Altered mental status', 2005),
    ('780.2', 'Fainting', 2005),
    ('780.39', 'Seizure', 2005),
    ('780.4', 'Dizziness', 2005),
    ('780.6', 'Fever', 2005),
    ('780.79', 'Weakness and fatigue', 2005),
    ('782.3', 'Swelling', 2005),
    ('784.0', 'Headache', 2005),
    ('786.05', 'Shortness of breath', 2005),
    ('786.2', 'Cough', 2005),
    ('786.50', 'Chest pain', 2005),
    ('786.59', 'Chest pressure or discomfort', 2005),
    ('787.01', 'Nausea and vomiting', 2005),
    ('789.00', 'Abdominal pain', 2005),
    -- injury, complications, status
    ('977.9', 'Drug poisoning', 2005),
    ('995.91', 'Sepsis', 2005),
    ('995.92', 'Severe sepsis', 2005),
    ('996.62', 'Infected vascular line', 2005),
    ('V10.3', 'History of breast cancer', 2005),
    ('V45.81', 'Status after bypass surgery', 2005),
    ('V58.61', 'On blood thinners long term', 2005),
    ('V58.67', 'On insulin long term', 2005);

INSERT INTO lkModifier_T (Modifier_Number_NV, Modifier_Desc_NV, Modifier_Year_IN) VALUES
    ('22', 'Unusually difficult procedure', 2005),
    ('24', 'Unrelated visit during post-op period', 2005),
    ('25', 'Separate visit on day of procedure', 2005),
    ('26', 'Professional part only', 2005),
    ('50', 'Both sides', 2005),
    ('51', 'Several procedures', 2005),
    ('52', 'Reduced service', 2005),
    ('57', 'Visit that led to surgery', 2005),
    ('59', 'Distinct procedure', 2005),
    ('76', 'Repeated by same physician', 2005),
    ('77', 'Repeated by another physician', 2005),
    ('78', 'Return to operating room, related', 2005),
    ('79', 'Unrelated procedure in post-op period', 2005),
    ('80', 'Assistant surgeon', 2005),
    ('82', 'Assistant surgeon, no resident available', 2005),
    ('GC', 'Done in part by a resident under a teacher', 2005),
    ('LT', 'Left side', 2005),
    ('RT', 'Right side', 2005),
    ('TC', 'Technical part only', 2005);

-- Starter ICD-9 favourites, all marked to go to the handheld at the first HotSync.
INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN)
    SELECT ICD_Number_NV, ICD_Desc_NV, 1, 2005 FROM lkICD_T
    WHERE ICD_Year_IN = 2005 AND ICD_Number_NV IN
        ('401.9', '428.0', '427.31', '486', '491.21', '250.00', '786.50', '599.0', '584.9',
         '518.81')
    ORDER BY ICD_Number_NV;

-- Sample specialty tables named by lkMasterTables_T.
INSERT INTO spCardiology_CPT_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN FROM lkCPT_T
    WHERE CPT_Number_NV IN ('93010', '93307', '93312', '92960', '93503', '99223', '99233');
INSERT INTO spCardiology_ICD_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN FROM lkICD_T
    WHERE ICD_Number_NV IN ('410.71', '411.1', '414.01', '427.31', '427.32', '428.0', '428.23',
                            '424.1', '425.4');
INSERT INTO spInternalMedicine_CPT_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN FROM lkCPT_T
    WHERE CPT_Number_NV IN ('99221', '99222', '99223', '99231', '99232', '99233', '99238',
                            '99239');
INSERT INTO spInternalMedicine_ICD_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN FROM lkICD_T
    WHERE ICD_Number_NV IN ('250.00', '276.1', '276.5', '401.9', '486', '584.9', '599.0',
                            '682.9', '780.09');
INSERT INTO spPulmonology_CPT_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN FROM lkCPT_T
    WHERE CPT_Number_NV IN ('31622', '31624', '32000', '94010', '94656', '94657', '99291');
INSERT INTO spPulmonology_ICD_T (Code_Number_NV, Code_Desc_NV, Code_Year_IN)
    SELECT ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN FROM lkICD_T
    WHERE ICD_Number_NV IN ('491.21', '492.8', '493.92', '511.9', '518.81', '518.84', '786.05',
                            '162.9');
