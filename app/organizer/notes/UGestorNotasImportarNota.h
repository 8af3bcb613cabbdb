// The picker of a day note to copy into a notes manager document: every day with a note, in
// date order, with the chosen day's text shown read-only beside the list.
#pragma once

#include "vdrfecha.h"

#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FGestorNotasImportarNota;
}

class TFGestorNotasImportarNota : public QDialog {
    Q_OBJECT
public:
    // leer: a day's note as stored (RTF), nullopt when the day has none.
    TFGestorNotasImportarNota(const QVector<TDateTime>& fechas,
                              std::function<std::optional<QByteArray>(TDateTime)> leer,
                              QWidget* parent = nullptr);
    ~TFGestorNotasImportarNota() override;

    // The chosen day; 0 when nothing was chosen.
    TDateTime FechaElegida = 0;
    void Aceptar();
    void Cancelar();

private:
    void MostrarNota();
    std::unique_ptr<Ui::FGestorNotasImportarNota> ui;
    QVector<TDateTime> fechas_;
    std::function<std::optional<QByteArray>(TDateTime)> leer_;
};
