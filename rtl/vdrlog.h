// TErrorLog: the text log of program runs, events and caught exceptions.
// Lines live in memory too; between Cabecera and Pie every line is appended to the file as it
// is made, so a run that dies without its footer still leaves its entries.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <memory>
#include <stdexcept>

// The most of a log file that is ever read: its last 2000 lines of at most 2000 characters
// (a line is cut to that when written). Whatever lies before is dropped when loading, so a
// swollen file never fills the memory.
inline constexpr qint64 MaxBytesLog = 4 * 1024 * 1024;

class TErrorLog {
public:
    TErrorLog();
    virtual ~TErrorLog() = default;

    int MaxLines = 2000;
    QString TextoCab;
    QString TextoPie;
    QString FileName = QStringLiteral("Error.log");

    // Loads FileName and appends the header block; from here on each entry reaches the file as
    // it is made, the header with the first one.
    // A file that cannot be written is not an error here: the lines wait in memory for Pie.
    void Cabecera();
    // Appends the footer block, then cuts the file when it has grown too long. Raises
    // std::runtime_error when the file cannot be written.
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
    bool Cortar(QStringList& lineas) const;
    QString LineaMarca(const QString& marca, const QString& texto) const;
    // acotadas: some line was too long and has been shortened.
    static QStringList LeerLineas(const QString& nombre, bool& existe, bool* acotadas = nullptr);
    void Anotar(const QStringList& lineas);
    // Appends the lines not yet in the file; false (they keep waiting) when it cannot be written.
    bool Volcar(QString* error = nullptr);
    // Reads the file back and rewrites it cut when it is too long (or holds swollen lines).
    void Normalizar();

    QStringList lineas_;
    // Between Cabecera and Pie: lines go to the file as they are made.
    bool abierto_ = false;
    // Index in lineas_ of the first line that is not in the file yet.
    qsizetype escritas_ = 0;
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
