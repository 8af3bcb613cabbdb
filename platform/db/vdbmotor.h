// The table engine in one include: database (vdbdatabase.h), table cursor (vdbtable.h), SQL
// command (vdbquery.h), the dataset interface they share (vdbdataset.h), Money, Spanish
// case folding (vdbplegado.h) and the key setting (vdbclaves.h).
#pragma once

#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdbdataset.h"
#include "vdbmoney.h"
#include "vdbplegado.h"
#include "vdbquery.h"
#include "vdbtable.h"
