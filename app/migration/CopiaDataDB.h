// The copy of every legacy table of BUS.MDB and BUA.DB into a new Data.db, one block a table,
// keeping the identifiers other rows refer to. Vault rows go through the vault store, so they
// are sealed like any other entry; the start-up and vault passwords arrive as the hashes the
// program checks. A row that cannot be written is logged and skipped.
#pragma once

#include <QString>

class TTraspaso;

void ConvertirVersion17(TTraspaso& t);
