// A page control in a narrow pane (a splitter's side): when its row of tabs does not fit, the
// other tabs show only their picture, with their caption as tooltip, and the chosen tab keeps
// its caption while there is room for it; so no tab hides behind scroll arrows.
#pragma once

class QTabWidget;

void CompactarPestanas(QTabWidget* paginas);
