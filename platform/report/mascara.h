// Number masks of report fields ("#,##0.00", "0", "#,##0.00 €") with Spanish separators.
#pragma once

#include <QString>

// Formats valor by mascara: "0" a required digit, "#" an optional one, "," thousands
// grouping (written "."), "." the decimal point (written ","); text around them is kept.
// Sections "positive;negative;zero" as in the masks of older reports.
QString FormatearMascara(const QString& mascara, double valor);
