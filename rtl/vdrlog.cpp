#include "vdrlog.h"

#include "vdrcodif.h"
#include "vdrfecha.h"
#include "vdrfichero.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

namespace {

QString Demangle(const char* nombre) {
    int estado = 0;
    char* d = abi::__cxa_demangle(nombre, nullptr, nullptr, &estado);
    QString r = QString::fromLatin1(estado == 0 && d ? d : nombre);
    std::free(d);
    return r;
}

// The class, its parent and its grandparent; C++ keeps no parent names, so the standard
// hierarchy is spelled out and other classes give their own name and "std::exception".
QString CadenaClases(const std::exception& e) {
    const QString propia = Demangle(typeid(e).name());
    QStringList cadena{propia};
    auto anyadir = [&](const char* n) {
        if (cadena.last() != QLatin1String(n))
            cadena << QString::fromLatin1(n);
    };
    if (dynamic_cast<const std::ios_base::failure*>(&e)) {
        anyadir("std::system_error");
        anyadir("std::runtime_error");
    } else if (dynamic_cast<const std::system_error*>(&e)) {
        anyadir("std::runtime_error");
    } else if (dynamic_cast<const std::runtime_error*>(&e)) {
        anyadir("std::runtime_error");
    } else if (dynamic_cast<const std::logic_error*>(&e)) {
        anyadir("std::logic_error");
    }
    anyadir("std::exception");
    while (cadena.size() < 3)
        cadena << QString();
    return cadena.mid(0, 3).join(QLatin1Char(':'));
}

const QString kDiez(10, QLatin1Char(' '));

// No line of the log carries more than this of one value: a huge text (a setting, a path)
// must not swell the file that every run loads and writes back.
constexpr qsizetype MaxTextoLinea = 2000;

QString Acotar(const QString& texto) {
    if (texto.size() <= MaxTextoLinea)
        return texto;
    return texto.left(MaxTextoLinea) +
           QStringLiteral("… (%1 caracteres más)").arg(texto.size() - MaxTextoLinea);
}

} // namespace

TErrorLog::TErrorLog() = default;

QStringList TErrorLog::LeerLineas(const QString& nombre, bool& existe, bool* acotadas) {
    existe = QFileInfo::exists(nombre);
    if (!existe)
        return {};
    QFile f(nombre);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede abrir el fichero %1: %2")
                                     .arg(nombre, f.errorString())
                                     .toStdString());
    // Only the last part is kept: from the first whole line of it.
    QByteArray datos;
    if (f.size() > MaxBytesLog) {
        if (!f.seek(f.size() - MaxBytesLog))
            throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                         .arg(nombre, f.errorString())
                                         .toStdString());
        datos = f.read(MaxBytesLog);
        datos.remove(0, datos.indexOf('\n') + 1);
        if (acotadas)
            *acotadas = true;
    } else {
        datos = f.readAll();
    }
    QStringList lineas = PartirLineas(DecodificarTexto(datos));
    // A log swollen by an older run heals the next time it is written.
    for (QString& linea : lineas)
        if (linea.size() > MaxTextoLinea) {
            linea = Acotar(linea);
            if (acotadas)
                *acotadas = true;
        }
    return lineas;
}

bool TErrorLog::Cortar(QStringList& lineas) const {
    if (lineas.size() <= MaxLines)
        return false;
    const int quedan = std::max(0, MaxLines - 100);
    lineas.erase(lineas.begin(), lineas.end() - quedan);
    return true;
}

QString TErrorLog::LineaMarca(const QString& marca, const QString& texto) const {
    const QString fecha = FormatoFechaHora(Now());
    const QString inicio = marca + texto;
    const int blancos = 100 - inicio.size() - fecha.size();
    return inicio + QString(std::max(0, blancos), QLatin1Char(' ')) + fecha;
}

void TErrorLog::LoadFromFile(const QString& nombre) {
    FileName = nombre;
    bool existe = false;
    QStringList leidas = LeerLineas(nombre, existe);
    if (existe)
        lineas_ = leidas;
    Cortar(lineas_);
    escritas_ = existe ? lineas_.size() : 0;
}

void TErrorLog::SaveToFile(const QString& nombre) {
    Cortar(lineas_);
    QString error;
    if (!GuardarFicheroAtomico(nombre, UnirLineasCrLf(lineas_), &error))
        throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                     .arg(nombre, error)
                                     .toStdString());
    if (nombre == FileName)
        escritas_ = lineas_.size();
}

bool TErrorLog::Volcar(QString* error) {
    escritas_ = std::min(escritas_, lineas_.size());
    if (escritas_ == lineas_.size())
        return true;
    const QByteArray datos = UnirLineasCrLf(lineas_.mid(escritas_));
    // One write with O_APPEND: lines of another program appending meanwhile never land inside
    // these, and a kill leaves whole lines.
    const int fd = ::open(QFile::encodeName(FileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const ssize_t n = ::write(fd, datos.constData(), static_cast<size_t>(datos.size()));
    const int codigo = errno;
    ::close(fd);
    if (n != datos.size()) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(n < 0 ? codigo : ENOSPC));
        return false;
    }
    escritas_ = lineas_.size();
    return true;
}

void TErrorLog::Normalizar() {
    bool existe = false, acotadas = false;
    QStringList fichero = LeerLineas(FileName, existe, &acotadas);
    if (!existe)
        return;
    lineas_ = fichero;
    if (Cortar(lineas_) || acotadas)
        SaveToFile(FileName);
    escritas_ = lineas_.size();
}

void TErrorLog::Anotar(const QStringList& lineas) {
    // Logging never throws at its caller, nor leaves errno changed for the next block.
    const int codigo = errno;
    lineas_ << lineas;
    if (abierto_)
        Volcar();
    errno = codigo;
}

void TErrorLog::Cabecera() {
    LoadFromFile(FileName);
    abierto_ = true;
    try {
        // A file left long by runs that never wrote their footer is cut before this run.
        if (escritas_ > 0)
            Normalizar();
    } catch (const std::exception&) {
        // Read or rewritten later by Pie; the header is appended all the same.
    }
    // The header reaches the file with the run's first entry (or its footer): a program that
    // only reads the log meanwhile, as Soporte does, finds no header of its own in it.
    lineas_ << QString(100, QLatin1Char('*')) << LineaMarca(QStringLiteral(">>>> "), TextoCab);
}

void TErrorLog::Pie() {
    lineas_ << LineaMarca(QStringLiteral("<<<< "), TextoPie);
    lineas_ << QString(100, QLatin1Char('*'));
    lineas_ << QString();
    abierto_ = false;
    QString error;
    if (!Volcar(&error))
        throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                     .arg(FileName, error)
                                     .toStdString());
    // A log an older release made readable by others becomes the user's alone.
    HacerPrivado(FileName);
    Normalizar();
}

void TErrorLog::X(const QString& texto) {
    Anotar({FormatoFechaHora(Now()) + QStringLiteral(" \"") + Acotar(texto) + QLatin1Char('"')});
}

void TErrorLog::X(const std::exception& e, const QString& texto) {
    const int codigo = errno;
    QStringList l{QString(80, QLatin1Char('-')),
                  QStringLiteral("ERROR --> ") + Acotar(QString::fromUtf8(e.what())),
                  kDiez + CadenaClases(e), kDiez + Acotar(texto)};
    if (codigo != 0)
        l << kDiez + QString::fromLocal8Bit(std::strerror(codigo));
    l << QString(80, QLatin1Char('-'));
    Anotar(l);
}

void TErrorLog::Error(const QObject* sender, const std::exception& e) {
    const int codigo = errno;
    QStringList l{QString(80, QLatin1Char('-')),
                  QStringLiteral("ERROR --> ") + Acotar(QString::fromUtf8(e.what()))};
    QString linea = kDiez;
    if (sender)
        linea += QString::fromLatin1(sender->metaObject()->className()) + QLatin1Char('(') +
                 Acotar(sender->objectName()) + QLatin1Char(')');
    l << linea;
    if (codigo != 0)
        l << kDiez + QString::fromLocal8Bit(std::strerror(codigo));
    l << QString(80, QLatin1Char('-'));
    Anotar(l);
}

std::unique_ptr<TErrorLog> LogErrores;

void Registrar(const std::exception& e, const QString& contexto, TErrorLog* log) {
    if (log)
        log->X(e, contexto);
}

void Registrar(const QString& contexto, const QString& detalle, TErrorLog* log) {
    if (log)
        log->X(std::runtime_error(detalle.toStdString()), contexto);
}
