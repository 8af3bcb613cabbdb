// What a prepared report shows a reader, judged on its pages as drawn.
#pragma once

#include <QStringList>

struct TInformePreparado;

namespace prueba {

// Every text a reader would not see whole, one line each: a run of text cut by the edge of its
// cell or of the page, or drawn over another text. The pages are replayed on a device that only
// measures, in the fonts they are drawn in, so it judges what the preview, the printer and the
// PDF show; a text elided or wrapped to fit is whole.
QStringList TextosCortados(const TInformePreparado& informe);

} // namespace prueba
