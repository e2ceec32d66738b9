#pragma once

// The typed values and column writes of the result sets are the data layer's (common/ColumnValues.h);
// windows may include them from here.
#include "common/ColumnValues.h"
