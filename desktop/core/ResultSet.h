#pragma once

// The shared result set is the data layer's (common/ResultSet.h); windows may include it from here.
#include "common/ResultSet.h"
