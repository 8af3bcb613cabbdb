// TErrorLog: the text log of program runs, events and caught exceptions.
// Lines live in memory; Cabecera loads the file, Pie merges this run into it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <stdexcept>

class TErrorLog {
public:
    TErrorLog();
    virtual ~TErrorLog() = default;

    int MaxLines = 2000;
    QString TextoCab;
    QString TextoPie;
    QString FileName = QStringLiteral("Error.log");

    // Loads FileName and appends the header block.
    void Cabecera();
    // Appends the footer block and adds this run's lines to the file as it is on disk now,
    // so a run written meanwhile by another program (or left by a crash) is kept.
    void Pie();
    void X(const QString& texto);
    void X(const std::exception& e, const QString& texto);
    // Block of the application's exception handler; sender may be null.
    void Error(const QObject* sender, const std::exception& e);
    // Both raise std::runtime_error when the file cannot be read or written.
    void LoadFromFile(const QString& nombre);
    void SaveToFile(const QString& nombre);

    const QStringList& Lineas() const { return lineas_; }

private:
    void Cortar(QStringList& lineas) const;
    QString LineaMarca(const QString& marca, const QString& texto) const;
    static QStringList LeerLineas(const QString& nombre, bool& existe);

    QStringList lineas_;
    // Index of the first line of this run: what Pie adds to the file.
    int inicioEjecucion_ = 0;
};

// The program's error log; null until the program opens it (and in tests that need none).
extern std::unique_ptr<TErrorLog> LogErrores;

// Logs a caught failure with its context; nothing when there is no log.
void Registrar(const std::exception& e, const QString& contexto, TErrorLog* log = LogErrores.get());
// A failure reported as text rather than caught.
void Registrar(const QString& contexto, const QString& detalle, TErrorLog* log = LogErrores.get());

// Runs one step on its own: a failure is logged and the caller goes on with the next.
template <class F> void Guardado(const QString& contexto, F&& paso) {
    try {
        paso();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}
