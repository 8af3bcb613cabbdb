/*
 * Decides, for each of the three task grids, which columns it shows and how each task's cells
 * look, then serves and paints them. ColumnasRejilla fixes a grid's column order; TModeloTareas
 * keeps that order and both data() and the painter map a view column back to a TColumnaTarea
 * through Columna. The model holds its own vector of tasks, replaced whole by Cargar.
 * TPintorTareas reads the task from the model by row and uses EstiloTarea, FondoSeleccion,
 * ValorBarra and DescripcionCortada to pick font, colours, bar value and cut text. The free
 * functions keep no state between calls.
 */
#include "RejillaTareas.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionProgressBar>

// Column 0 is ID in every grid. Only the pending grid has the priority icon and the completion bar
// (six columns); the other two show the finish date instead (five columns).
QVector<TColumnaTarea> ColumnasRejilla(TRejilla rejilla) {
    using C = TColumnaTarea;
    if (rejilla == TRejilla::Pendientes)
        return {C::ID, C::Fecha, C::Prioridad, C::Completado, C::Estimado, C::Descripcion};
    return {C::ID, C::Fecha, C::Estimado, C::Terminado, C::Descripcion};
}

// The task's own state is checked first: a finished task is struck out and grey whatever its
// priority; otherwise priority 0 or below is bold red, 1 red, 2 the caller's text colour, and
// anything above 2 blue.
TEstiloTarea EstiloTarea(const TTarea& t, TRejilla rejilla, const QColor& colorColumna) {
    TEstiloTarea e;
    if (t.TERMINADO) {
        e.Tachada = true;
        e.Color = QColor(128, 128, 128);
    } else if (t.PRIORIDAD <= 0) {
        e.Negrita = true;
        e.Color = Qt::red;
    } else if (t.PRIORIDAD == 1) {
        e.Color = Qt::red;
    } else if (t.PRIORIDAD == 2) {
        e.Color = colorColumna;
    } else {
        e.Color = QColor(28, 139, 196);
    }
    // The grid then overrides only the colour, so bold and strike-out survive: a PRIORIDAD 1 task
    // in the completed grid is drawn in (85,85,85), not red.
    if (rejilla == TRejilla::Completadas)
        e.Color = QColor(85, 85, 85);
    else if (rejilla == TRejilla::Historico)
        e.Color = colorColumna;
    return e;
}

QColor FondoSeleccion(TRejilla rejilla) {
    return rejilla == TRejilla::Pendientes ? QColor(208, 208, 208) : QColor(218, 218, 218);
}

int ValorBarra(const TTarea& t) {
    // A COMPLETADO of 130 shows as 100 and -5 as 0; a finished task is always full.
    return t.TERMINADO ? 100 : qBound(0, t.COMPLETADO, 100);
}

QString DescripcionCortada(const QString& notas, const std::function<int(const QString&)>& anchura,
                           int ancho) {
    // The 180-character cut comes before the line breaks are widened, so the result can grow past
    // 180 by one character per bare line feed.
    QString s = notas.left(180);
    // "\r\n" must go before the lone '\n', or each Windows break would leave a stray '\r' behind.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    // Text typed here has bare line feeds; they show the same way.
    s.replace(u'\n', QStringLiteral("  "));
    // Each pass cuts at the last blank, comma or semicolon and appends "....", which holds none of
    // these, so the next pass cuts at an earlier one. Example: "a b c" too wide gives "a b....",
    // then "a....", then "....".
    while (anchura(s) > ancho) {
        qsizetype corte = -1;
        for (QChar c : {u' ', u',', u';'})
            corte = std::max(corte, s.lastIndexOf(c));
        const QString cortada = s.left(std::max<qsizetype>(corte, 0)) + QStringLiteral("....");
        // With no separator left, corte is -1, the text becomes "...." alone, and a second such
        // pass changes nothing, which ends the loop even if "...." is still too wide.
        if (cortada == s)
            break;
        s = cortada;
    }
    return s;
}

// ---- model

TModeloTareas::TModeloTareas(TRejilla rejilla, QObject* padre)
    : QAbstractTableModel(padre), rejilla_(rejilla), columnas_(ColumnasRejilla(rejilla)) {}

void TModeloTareas::Cargar(const QVector<TTarea>& tareas) {
    // A reset makes attached views drop their current index and rows, since every old row may be
    // gone.
    beginResetModel();
    tareas_ = tareas;
    endResetModel();
}

const TTarea* TModeloTareas::Tarea(int fila) const {
    return fila >= 0 && fila < tareas_.size() ? &tareas_[fila] : nullptr;
}

// Linear scan; the first task with that ID wins.
int TModeloTareas::FilaDe(qint64 id) const {
    for (int i = 0; i < tareas_.size(); ++i)
        if (tareas_[i].ID == id)
            return i;
    return -1;
}

int TModeloTareas::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(tareas_.size());
}

int TModeloTareas::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(columnas_.size());
}

namespace {
QString TextoFecha(TDateTime f) {
    // A zero date means no date, shown as an empty cell.
    return f == 0 ? QString() : FormatoFecha(DateOf(f));
}
} // namespace

QVariant TModeloTareas::data(const QModelIndex& indice, int rol) const {
    const TTarea* t = Tarea(indice.row());
    if (!t)
        return {};
    // The ID comes back for UserRole whatever the column.
    if (rol == Qt::UserRole)
        return t->ID;
    if (rol != Qt::DisplayRole && rol != Qt::ToolTipRole)
        return {};
    switch (Columna(indice.column())) {
    case TColumnaTarea::Fecha:
        return TextoFecha(t->FECHA);
    case TColumnaTarea::Estimado:
        return TextoFecha(t->FECHADUE);
    case TColumnaTarea::Terminado:
        return TextoFecha(t->FECHACOMPLETA);
    case TColumnaTarea::Completado:
        return ValorBarra(*t);
    case TColumnaTarea::Descripcion:
        return t->NOTAS;
    // ID and priority give no text; the painter draws the priority icon itself.
    case TColumnaTarea::ID:
    case TColumnaTarea::Prioridad:
        break;
    }
    return {};
}

QVariant TModeloTareas::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return {};
    switch (Columna(seccion)) {
    case TColumnaTarea::ID:
        return QString();
    case TColumnaTarea::Fecha:
        // The trailing blanks in "Fecha " and "Completado " are part of the titles the window
        // measures to size those columns.
        return QStringLiteral("Fecha ");
    case TColumnaTarea::Prioridad:
        return QStringLiteral(" ");
    case TColumnaTarea::Completado:
        return QStringLiteral("Completado ");
    case TColumnaTarea::Estimado:
        return QStringLiteral("Estimado");
    case TColumnaTarea::Terminado:
        return QStringLiteral("Terminado");
    case TColumnaTarea::Descripcion:
        return QStringLiteral("Descripción");
    }
    return {};
}

// ---- painting

void TPintorTareas::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const {
    const auto* modelo = qobject_cast<const TModeloTareas*>(indice.model());
    const TTarea* t = modelo ? modelo->Tarea(indice.row()) : nullptr;
    // Cells of another model, or rows past the end, get the default painting.
    if (!t)
        return QStyledItemDelegate::paint(p, opcion, indice);
    const QRect r = opcion.rect;
    const bool seleccionada = opcion.state & QStyle::State_Selected;
    // Font and pen are changed per cell; save/restore keeps them from carrying into the next cell
    // the view paints.
    p->save();
    p->fillRect(r, seleccionada ? FondoSeleccion(modelo->Rejilla())
                                : opcion.palette.color(QPalette::Base));
    const TColumnaTarea columna = modelo->Columna(indice.column());
    const TEstiloTarea estilo =
        EstiloTarea(*t, modelo->Rejilla(), opcion.palette.color(QPalette::Text));
    QFont letra = opcion.font;
    letra.setBold(estilo.Negrita);
    letra.setStrikeOut(estilo.Tachada);
    p->setFont(letra);
    p->setPen(estilo.Color);
    switch (columna) {
    case TColumnaTarea::ID:
        break;
    case TColumnaTarea::Fecha:
    case TColumnaTarea::Estimado:
    case TColumnaTarea::Terminado:
        p->drawText(r, Qt::AlignCenter, indice.data().toString());
        break;
    case TColumnaTarea::Descripcion: {
        const QFontMetrics medidas(letra);
        // Measured with the cell's bold or struck font, and two pixels narrower than the cell to
        // leave room for the one-pixel left indent below.
        const QString texto = DescripcionCortada(
            t->NOTAS, [&](const QString& s) { return medidas.horizontalAdvance(s); },
            r.width() - 2);
        p->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texto);
        break;
    }
    case TColumnaTarea::Prioridad:
        // The icon list is indexed by priority, so a priority below 0 or past the list shows no
        // icon; the icon is fitted into 16x16 keeping its aspect ratio and centred in the cell.
        if (iconos_ && t->PRIORIDAD >= 0 && t->PRIORIDAD < iconos_->size()) {
            const QPixmap& icono = iconos_->at(t->PRIORIDAD);
            if (!icono.isNull()) {
                const QSize s = icono.size().scaled(16, 16, Qt::KeepAspectRatio);
                QRect destino(QPoint(), s);
                destino.moveCenter(r.center());
                p->drawPixmap(destino, icono);
            }
        }
        break;
    case TColumnaTarea::Completado: {
        QStyleOptionProgressBar barra;
        // The bar sits 1 pixel in from the left, 3 down from the top, and 8 pixels shorter than
        // the cell.
        barra.rect = QRect(r.left() + 1, r.top() + 3, r.width() - 1, r.height() - 8);
        barra.minimum = 0;
        barra.maximum = 100;
        barra.progress = ValorBarra(*t);
        barra.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        barra.palette = opcion.palette;
        const QWidget* w = opcion.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ProgressBar, &barra, p, w);
        break;
    }
    }
    p->restore();
}
