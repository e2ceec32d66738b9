#!/usr/bin/env bash
# Builds a demo installation in a temporary folder and checks what it holds: the database's
# tables, columns, types and shipped rows, the demo data's consistency, the desktop's list
# statements, the registry file and the folders.
set -euo pipefail

root="${BREVORO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
demo="$work/demo dir"   # a blank in the path on purpose
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() { # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# Under the usual umask, as a user's shell runs it.
(umask 022 && "$root/scripts/demo-install" "$demo" >/dev/null)
db="$demo/brevoro.db"
q() { sqlite3 -bail "$db" "$@"; }

# Scratch copy for statements that write.
scratch="$work/scratch.db"
cp -- "$db" "$scratch"
s() { sqlite3 -bail "$scratch" "$@"; }

# --- tables and their columns, in order ----------------------------------------------------
# Patient_T without Patient_Type_ID, Visit_T without Assisting_NV, no lkPalmCPT_T: the
# desktop's start-up adds those.
expected_tables=$(cat <<'EOF'
Patient_T: Patient_ID Patient_Account_NV Last_Name_NV First_Name_NV DOB_SD Gender_CH Phone_NV Allergies_NV Physician_Name_NV Physician_ID Charging_Physician_Name_NV Last_Update_Date_DT Add_To_Palm_BT Inactive_BT
Visit_T: Visit_ID Patient_ID Is_History_BT Referring_NV Location_NV Room_NV Notes_NV DOA_SD Discharge_SD Medication_NV Visit_Type_Desc_NV Complaint_NV File_Path_NV Last_Update_Date_DT Add_To_Palm_BT Inactive_BT
Charge_T: Charge_ID Visit_ID CPT_ID Modifier_ID ICD1_ID ICD2_ID ICD3_ID ICD4_ID Procedure_Date_SD Charging_Physician_NV Responsibility_NV Attending_NV Record_Status_IN Last_Update_Date_DT Inactive_BT
lkCPT_T: CPT_ID CPT_Number_NV CPT_Desc_NV CPT_Year_IN CPT_Inactive_BT
lkICD_T: ICD_ID ICD_Number_NV ICD_Desc_NV ICD_Year_IN ICD_Inactive_BT
lkModifier_T: Modifier_ID Modifier_Number_NV Modifier_Desc_NV Modifier_Year_IN Modifier_Inactive_BT
lkEMICD_T: EMICD_ID EMICD_Desc_NV
lkPalmEM_T: EM_ID EM_Number_NV EM_Desc_NV EM_Sync_BT EM_Year_IN EM_Inactive_BT
DEVICESYNCINFO: UpdateFavorites
lkPhysician_T: Physician_ID Physician_Last_Name_NV Physician_First_Name_NV
lkAllergy_T: Allergy_ID Allergy_Desc_NV
lkMedication_T: Medication_ID Medication_Desc_NV
lkLocation_T: Location_ID Location_Desc_NV
lkVisit_Type_T: Visit_Type_ID Visit_Type_Desc_NV
lkCharging_Physician_T: Charging_Physician_ID Charging_Physician_NV Charging_Physician_FirstName_NV Charging_Physician_LastName_NV Hidden_BT
Prefs_T: Refresh_Status_BT Synch_Suppress_BT Archive_Records_BT Archive_Rec_Color_IN To_HH_Color_IN CPT_Speciality_DB_NV ICD_Speciality_DB_NV
Preferences_T: Preference_Name_NV Preference_Value_NV
States_T: State_Long_NV State_Short_NV
lkMasterTables_T: Master_Table_ID CPT_DB_Name_NV CPT_DB_Display_Name_NV ICD_DB_Name_NV ICD_DB_Display_Name_NV
EOF
)
while IFS=: read -r table cols; do
  actual=$(q "SELECT group_concat(name, ' ') FROM (SELECT name FROM pragma_table_info('$table') ORDER BY cid)")
  expect_eq "columns of $table" "${cols# }" "$actual"
done <<<"$expected_tables"
expect_eq "lkPalmCPT_T absent" 0 "$(q "SELECT count(*) FROM sqlite_master WHERE name = 'lkPalmCPT_T'")"
# Every table named by the specialty master list exists with the specialty columns.
for t in $(q "SELECT CPT_DB_Name_NV || ' ' || ICD_DB_Name_NV FROM lkMasterTables_T"); do
  expect_eq "specialty table $t" "Code_Number_NV Code_Desc_NV Code_Year_IN Code_Inactive_BT" \
    "$(q "SELECT group_concat(name, ' ') FROM pragma_table_info('$t')")"
  [ "$(q "SELECT count(*) FROM $t")" -gt 0 ] || fail "specialty table $t is empty"
done

# --- column types follow the name suffix ----------------------------------------------------
# A column's declaration runs from its name to the next comma.
while IFS='|' read -r table col type notnull dflt pk; do
  decl=$(q "SELECT sql FROM sqlite_master WHERE name = '$table'" | tr '\n' ' ' |
         grep -oE "\b$col\s+[^,]*" | head -n1)
  case "$col" in
    *_NV|*_CH) [[ "$type" == TEXT && "$decl" == *"COLLATE NOCASE"* ]] || fail "$table.$col: $decl" ;;
    *_SD|*_DT) [ "$type" = TEXT ] || fail "$table.$col is $type" ;;
    *_BT|UpdateFavorites)
      [[ "$type" == INTEGER && "$notnull" == 1 && "$dflt" == 0 && "$decl" == *"CHECK ($col IN (0"* ]] ||
        fail "$table.$col: $decl" ;;
    *_ID|*_IN)
      [ "$type" = INTEGER ] || fail "$table.$col is $type"
      if [ "$pk" = 1 ]; then [[ "$decl" == *"PRIMARY KEY AUTOINCREMENT"* ]] || fail "$table.$col: $decl"; fi ;;
    *) fail "$table.$col has no type suffix" ;;
  esac
done < <(q "SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk
            FROM sqlite_master AS m, pragma_table_info(m.name) AS p
            WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%'")
expect_eq "foreign keys" 0 "$(q "SELECT count(*) FROM sqlite_master AS m, pragma_foreign_key_list(m.name) WHERE m.type = 'table'")"
for idx in Patient_T:Patient_Account_NV Patient_T:Physician_ID Visit_T:Patient_ID Charge_T:Visit_ID \
           Charge_T:CPT_ID Charge_T:Modifier_ID Charge_T:ICD1_ID Charge_T:ICD2_ID Charge_T:ICD3_ID Charge_T:ICD4_ID; do
  t=${idx%%:*} c=${idx#*:}
  expect_eq "non-unique index on $t.$c" 1 "$(q "SELECT count(*) FROM pragma_index_list('$t') AS l
      WHERE l.\"unique\" = 0 AND (SELECT group_concat(name) FROM pragma_index_info(l.name)) = '$c'")"
done

# --- rows an installation ships ---------------------------------------------------------------
expect_eq "Prefs_T rows" 1 "$(q "SELECT count(*) FROM Prefs_T")"
expect_eq "DEVICESYNCINFO rows" 1 "$(q "SELECT count(*) FROM DEVICESYNCINFO")"
expect_eq "States_T rows" 51 "$(q "SELECT count(*) FROM States_T")"
for blank in lkCPT_T:CPT lkICD_T:ICD lkModifier_T:Modifier lkPalmEM_T:EM; do
  t=${blank%%:*} p=${blank#*:}
  expect_eq "blank row of $t" "|2005" "$(q "SELECT ${p}_Number_NV || ${p}_Desc_NV, ${p}_Year_IN FROM $t WHERE ${p}_ID = 1")"
done
expect_eq "charge defaults" "5|1|1|1" "$(s "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID) VALUES (1, 2, 1, 5);
    SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Charge_ID = last_insert_rowid()")"
s "UPDATE Prefs_T SET Archive_Records_BT = 2" 2>/dev/null && fail "a yes/no column took 2"
expect_eq "2005 code set" "1|1|1|1" "$(q "SELECT
    (SELECT count(*) >= 40 FROM lkCPT_T WHERE CPT_Year_IN = 2005),
    (SELECT count(*) >= 90 FROM lkICD_T WHERE ICD_Year_IN = 2005),
    (SELECT count(*) >= 12 FROM lkModifier_T WHERE Modifier_Year_IN = 2005),
    (SELECT count(*) >= 5 FROM lkPalmEM_T WHERE EM_Year_IN = 2005 AND EM_Sync_BT = 1)")"
expect_eq "code numbers unique within 2005" "" "$(q "
    SELECT CPT_Number_NV FROM lkCPT_T WHERE CPT_Year_IN = 2005 GROUP BY 1 HAVING count(*) > 1
    UNION ALL SELECT ICD_Number_NV FROM lkICD_T WHERE ICD_Year_IN = 2005 GROUP BY 1 HAVING count(*) > 1
    UNION ALL SELECT Modifier_Number_NV FROM lkModifier_T WHERE Modifier_Year_IN = 2005 GROUP BY 1 HAVING count(*) > 1")"

# --- demo data --------------------------------------------------------------------------------
# Every charge must survive the charge list's six-way join (a dangling code id hides it).
expect_eq "charges in the charge list" "$(q "SELECT count(*) FROM Charge_T")" "$(q "
    SELECT count(*) FROM Charge_T AS c, lkICD_T AS t1, lkICD_T AS t2, lkICD_T AS t3, lkICD_T AS t4,
           lkCPT_T AS t5, lkModifier_T AS t6
    WHERE c.ICD1_ID = t1.ICD_ID AND c.ICD2_ID = t2.ICD_ID AND c.ICD3_ID = t3.ICD_ID
      AND c.ICD4_ID = t4.ICD_ID AND c.CPT_ID = t5.CPT_ID AND c.Modifier_ID = t6.Modifier_ID")"
expect_eq "dangling links" "0|0|0" "$(q "SELECT
    (SELECT count(*) FROM Visit_T WHERE Patient_ID NOT IN (SELECT Patient_ID FROM Patient_T)),
    (SELECT count(*) FROM Charge_T WHERE Visit_ID NOT IN (SELECT Visit_ID FROM Visit_T)),
    (SELECT count(*) FROM Patient_T WHERE Physician_ID NOT IN (SELECT Physician_ID FROM lkPhysician_T))")"
expect_eq "demo variety" "1|1|1|1|1|1" "$(q "SELECT
    (SELECT count(*) BETWEEN 10 AND 15 FROM Patient_T),
    (SELECT count(*) >= 2 FROM Patient_T WHERE Inactive_BT = 1),
    (SELECT count(*) >= 2 FROM Patient_T WHERE Add_To_Palm_BT = 1),
    (SELECT count(*) >= 2 FROM Visit_T WHERE Discharge_SD IS NULL),
    (SELECT count(DISTINCT Gender_CH) = 3 FROM Patient_T),
    (SELECT count(*) = 1 FROM lkCharging_Physician_T WHERE Charging_Physician_NV = 'Dr Demo')")"
expect_eq "every patient has 1-3 visits" "" "$(q "SELECT Patient_ID FROM Patient_T
    WHERE (SELECT count(*) FROM Visit_T AS v WHERE v.Patient_ID = Patient_T.Patient_ID) NOT BETWEEN 1 AND 3")"
# Dates in their one canonical text form.
while IFS='|' read -r table col; do
  case "$col" in
    *_SD) pattern='[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' ;;
    *) pattern='[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' ;;
  esac
  expect_eq "non-canonical dates in $table.$col" 0 \
    "$(q "SELECT count(*) FROM $table WHERE $col IS NOT NULL AND ($col NOT GLOB '$pattern' OR date($col) IS NULL)")"
done < <(q "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p
            WHERE m.type = 'table' AND (p.name LIKE '%\_SD' ESCAPE '\' OR p.name LIKE '%\_DT' ESCAPE '\')")

# --- the desktop's and the conduit's statements run on this schema -------------------------------
# name | minimum rows | statement (parameters filled in, yes/no literals as 1 and 0)
statements=$(cat <<'EOF'
CPTList|40|SELECT lkCPT_T.* FROM lkCPT_T WHERE CPT_ID <> 1 AND CPT_Year_IN = 2005 ORDER BY CPT_Number_NV ASC
ICD9List|90|SELECT lkICD_T.* FROM lkICD_T WHERE ICD_ID <> 1 AND ICD_Year_IN = 2005 ORDER BY ICD_Number_NV ASC
ModifierList|12|SELECT lkModifier_T.* FROM lkModifier_T WHERE Modifier_ID <> 1 AND MODIFIER_YEAR_IN=2005 ORDER BY Modifier_Number_NV ASC
EMICD9List|5|SELECT lkPalmEM_T.* FROM lkPalmEM_T WHERE EM_ID <> 1 AND EM_Year_IN = 2005
PatientList|10|SELECT * FROM `Patient_T`
VisitList|12|SELECT * FROM `Visit_T`
QueryChargeList|4|SELECT c.*, t1.ICD_Number_NV, t1.ICD_Desc_NV, t2.ICD_Number_NV, t2.ICD_Desc_NV, t3.ICD_Number_NV, t3.ICD_Desc_NV, t4.ICD_Number_NV, t4.ICD_Desc_NV, t5.CPT_Number_NV, t5.CPT_Desc_NV, t6.Modifier_Number_NV, t6.Modifier_Desc_NV FROM Charge_T AS c, lkICD_T AS t1, lkICD_T AS t2, lkICD_T AS t3, lkICD_T AS t4, lkCPT_T AS t5, lkModifier_T AS t6 WHERE c.Visit_ID = '1' AND c.ICD1_ID = t1.ICD_ID AND c.ICD2_ID = t2.ICD_ID AND c.ICD3_ID = t3.ICD_ID AND c.ICD4_ID = t4.ICD_ID AND c.CPT_ID = t5.CPT_ID AND c.Modifier_ID = t6.Modifier_ID ORDER BY c.Procedure_Date_SD DESC
RetrieveChargePhy|1|SELECT Charging_Physician_NV FROM Charge_T WHERE (Visit_ID = '1') ORDER BY Procedure_Date_SD DESC
RetrieveVisits|1|SELECT Visit_ID, Discharge_SD FROM Visit_T WHERE Patient_ID = 1 ORDER BY Discharge_SD DESC
IsPatientInactive|1|SELECT Patient_ID FROM Patient_T WHERE Patient_ID = 1 AND Inactive_BT = 0
RetrievePatientIDs|1|SELECT Patient_ID, Patient_Account_NV FROM Patient_T WHERE Patient_Account_NV = 'a10001'
SearchCPT|3|SELECT lkCPT_T.* FROM lkCPT_T WHERE (CPT_Number_NV LIKE '%9923%' OR CPT_Desc_NV LIKE '%9923%') AND NOT CPT_ID=1
SearchICD|1|SELECT lkICD_T.* FROM lkICD_T WHERE (ICD_Number_NV LIKE '%fibrillation%' OR ICD_Desc_NV LIKE '%fibrillation%') AND NOT ICD_ID = 1
FindModCode|1|SELECT Modifier_ID FROM lkModifier_T WHERE Modifier_Number_NV = 'gc'
FindEMCode|1|SELECT EM_Number_NV FROM lkPalmEM_T WHERE EM_Number_NV = '428.0' AND EM_Year_IN = 2005
IsICD_InUse|1|SELECT ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE ICD1_ID = 2 OR ICD2_ID = 2 OR ICD3_ID = 2 OR ICD4_ID = 2 OR ICD1_ID = (SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = '428.0')
Usernames|2|SELECT lkCharging_Physician_T.* FROM lkCharging_Physician_T WHERE Hidden_BT = 0
SelectChargingPhysician|3|SELECT lkCharging_Physician_T.Charging_Physician_NV FROM lkCharging_Physician_T ORDER BY lkCharging_Physician_T.Charging_Physician_NV
Prefs|1|SELECT * FROM Prefs_T
GetStates|51|SELECT States_T.* FROM States_T ORDER BY State_Long_NV ASC
GetPreference|0|SELECT Preferences_T.* FROM Preferences_T WHERE (Preference_Name_NV = 'PK_User_Name')
MasterTableList|3|SELECT * FROM lkMasterTables_T
GetEMDesc|0|SELECT EMICD_Desc_NV FROM lkEMICD_T WHERE EMICD_ID = 1
InsertCharge|0|INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID, Charging_Physician_NV, Procedure_Date_SD, Last_Update_Date_DT, Record_Status_IN, Attending_NV, Responsibility_NV) VALUES (1, 2, 1, 2, 1, 1, 1, 'Dr Demo', '2005-03-08', '2005-03-08 10:00:00', 1, '', '')
UpdateCharge|0|UPDATE Charge_T SET VISIT_ID='1', CPT_ID='2', MODIFIER_ID='1', ICD1_ID='2', ICD2_ID='1', ICD3_ID='1', ICD4_ID='1', PROCEDURE_DATE_SD='2005-03-08', CHARGING_PHYSICIAN_NV='Dr Demo', RESPONSIBILITY_NV='', ATTENDING_NV='', LAST_UPDATE_DATE_DT='2005-03-08 11:00:00' WHERE CHARGE_ID = '1'
InsertEMCode|0|INSERT INTO lkPalmEM_T (EM_Number_NV, EM_Desc_NV, EM_Sync_BT, EM_Year_IN) VALUES ('585', 'Chronic kidney failure', 0, 2005)
SyncAllEMCodes|0|UPDATE lkPalmEM_T SET EM_Sync_BT = 1 WHERE NOT EM_ID = 1
SetFavoritesAsDirty|0|UPDATE DEVICESYNCINFO SET UpdateFavorites = 1
InsertPreference|0|INSERT INTO Preferences_T (Preference_Name_NV,Preference_Value_NV) VALUES ('PK_User_Name','demo')
SetSyncNotifyBitForPC|0|UPDATE Prefs_T SET Refresh_Status_BT = 1
InsertChargingPhysician|0|INSERT INTO lkCharging_Physician_T(Charging_Physician_NV) VALUES('Dr Visitor')
InsertICD9|0|INSERT INTO lkICD_T(ICD_Number_NV, ICD_Desc_NV) VALUES('999.9', 'Added on the handheld')
NumPatientsToAdd|3|Select Patient_ID From Patient_T Where Add_To_Palm_BT = 1
EOF
)
while IFS='|' read -r name min sql; do
  if ! out=$(s "$sql" 2>&1); then
    fail "$name: $out"
  elif [ "$(printf '%s' "$out" | grep -c '')" -lt "$min" ]; then
    fail "$name: fewer than $min rows"
  fi
done <<<"$statements"
expect_eq "blank favourite kept its flag" 0 "$(s "SELECT EM_Sync_BT FROM lkPalmEM_T WHERE EM_ID = 1")"

# --- the start-up's upgrade: probes fail first, then the pieces land in the right places ----------
s "SELECT Patient_Type_ID FROM Patient_T WHERE Patient_Type_ID = 100" 2>/dev/null && fail "Patient_Type_ID probe succeeded"
s "SELECT Assisting_NV FROM Visit_T WHERE Assisting_NV = 'XXXX'" 2>/dev/null && fail "Assisting_NV probe succeeded"
s "SELECT lkPalmCPT_T.* FROM lkPalmCPT_T WHERE (CPT_ID = 1)" 2>/dev/null && fail "lkPalmCPT_T probe succeeded"
s "ALTER TABLE Patient_T ADD COLUMN Patient_Type_ID INTEGER;
   ALTER TABLE Visit_T ADD COLUMN Assisting_NV TEXT COLLATE NOCASE;"
expect_eq "upgraded column positions" "14|16" "$(s "SELECT
    (SELECT cid FROM pragma_table_info('Patient_T') WHERE name = 'Patient_Type_ID'),
    (SELECT cid FROM pragma_table_info('Visit_T') WHERE name = 'Assisting_NV')")"

# --- registry file and folders ----------------------------------------------------------------------
reg="$demo/registry.reg"
expect_eq "registry header" "Windows Registry Editor Version 5.00|" "$(head -n2 "$reg" | paste -sd'|')"
expect_eq "registry content" \
"[HKEY_LOCAL_MACHINE\\Software\\Trelwick\\Brevoro]|\"MobilePlatform\"=\"palm\"|[HKEY_CLASSES_ROOT\\Brevoro]|\"Database\"=\"$db\"|\"InstallDir\"=\"$demo/install\"" \
  "$(tail -n +3 "$reg" | grep -v '^$' | paste -sd'|')"
[[ "$(cat "$demo/palm/pcid")" =~ ^[0-9]+$ ]] || fail "pcid holds no number"
for d in "palm/Dr Demo/device" "palm/Dr Demo/install" "install/Palm/Specialties/All"; do
  [ -d "$demo/$d" ] || fail "missing folder $d"
done
for sp in Cardiology "Internal Medicine" Pulmonology; do
  [ -n "$(ls -A "$demo/install/Palm/Specialties/$sp" 2>/dev/null)" ] || fail "specialty $sp is empty"
done

# --- patients, the registry and the Palm folder are the user's alone, whatever the umask ----------
open_to_others=$(find "$demo/brevoro.db" "$demo/registry.reg" "$demo/palm" -perm /077 -printf '%m %p\n')
expect_eq "files others may read" "" "$open_to_others"
expect_eq "database mode" 600 "$(stat -c %a "$db")"
expect_eq "registry mode" 600 "$(stat -c %a "$reg")"

# --- a run that fails leaves nothing behind -------------------------------------------------------
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "sqlite3: disk I/O error" >&2\nexit 1\n' >"$work/bin/sqlite3"
chmod +x "$work/bin/sqlite3"
PATH="$work/bin:$PATH" "$root/scripts/demo-install" "$work/failed" >/dev/null 2>&1 && fail "a failed database build succeeded"
[ -e "$work/failed" ] && fail "a failed run left $(find "$work/failed" | paste -sd' ') behind"

# --- running it again rebuilds; a foreign folder is refused -----------------------------------------
s "DELETE FROM Patient_T" && cp -- "$scratch" "$db"
"$root/scripts/demo-install" "$demo" >/dev/null || fail "second run failed"
expect_eq "patients after a rebuild" 12 "$(q "SELECT count(*) FROM Patient_T")"
mkdir -p "$work/foreign" && touch "$work/foreign/notes.txt"
"$root/scripts/demo-install" "$work/foreign" 2>/dev/null && fail "a foreign folder was not refused"
[ -f "$work/foreign/notes.txt" ] || fail "a foreign file was removed"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "demo installation checks passed"
