#pragma once

#include <functional>

namespace brevoro {

class DbConnection;
class PatientVisitTree;

// Runs writes that change several rows of the patient list as one unit: all of them or none. When one
// fails the database is rolled back and the list read again, so that it shows what is stored; the error
// then goes on to the caller.
void writeAtomically(DbConnection& connection, PatientVisitTree& tree, const std::function<void()>& writes);

} // namespace brevoro
