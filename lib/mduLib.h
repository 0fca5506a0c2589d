#pragma once

// The module of free helper functions, in one include.
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibText.h"
