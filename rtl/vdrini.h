// TvdrIniFile: an ini file held wholly in memory. Reads come from memory; the file is
// rewritten whole, and atomically, only when something changed and a flush is asked for.
#pragma once

#include "vdrcolor.h"
#include "vdrfecha.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A font as the ini file keeps it: name, size, styles, colour, character set and pitch.
struct TFuenteIni {
    QString Nombre = QStringLiteral("Arial");
    int Tamano = 10;
    bool Negrita = false;
    bool Cursiva = false;
    bool Subrayado = false;
    bool Tachado = false;
    TColor Color = clWindowText;
    int Juego = 1; // character set
    int Paso = 0;  // 0 default, 1 variable, 2 fixed
    bool operator==(const TFuenteIni&) const = default;
};

// Decides, for a section name met twice, whether the later copy is dropped (true).
using TDecisionDuplicado = std::function<bool(
    void* datos, const QString& seccion, const QStringList& primera, const QStringList& segunda)>;

class TvdrIniSections {
public:
    struct Seccion {
        QString Nombre;
        QStringList Lineas;
    };

    // Case-insensitive, starting at the section found last and wrapping round.
    int IndexOf(const QString& nombre);
    static int IndexOfName(const QStringList& lineas, const QString& nombre);
    QStringList& SectionItems(int indice) { return secciones_[indice].Lineas; }
    bool EraseDuplicates(const TDecisionDuplicado& decision, void* datos);

    int Count() const { return static_cast<int>(secciones_.size()); }
    Seccion& operator[](int i) { return secciones_[i]; }
    const Seccion& operator[](int i) const { return secciones_[i]; }
    int Add(const QString& nombre);
    void Delete(int indice);
    void Clear();

private:
    std::vector<Seccion> secciones_;
    int ultimo_ = 0;
};

// The longest numbered list the reader builds (far beyond any list the program writes).
inline constexpr int MaxElementosListaNumerada = 10000;

class TvdrIniFile {
public:
    explicit TvdrIniFile(const QString& fichero = QString());
    virtual ~TvdrIniFile();
    TvdrIniFile(const TvdrIniFile&) = delete;
    TvdrIniFile& operator=(const TvdrIniFile&) = delete;

    // Flushes what is there, then loads the new file (an empty name loads nothing).
    void SetFileName(const QString& fichero);
    QString FileName() const { return fichero_; }
    bool Modificado() const { return modificado_; }
    void ClearSectionList();
    // Index of the key's line, -1 when missing; *lineas is the section's list or null.
    int FindItemIndex(const QString& seccion, const QString& clave, bool crear,
                      QStringList** lineas);

    TDecisionDuplicado DecisionDuplicados;
    void* DatosDuplicados = nullptr;

    virtual void AppendFromFile(const QString& fichero);
    virtual void Clear();
    virtual void DeleteKey(const QString& seccion, const QString& clave);
    virtual void EraseSection(const QString& seccion);
    virtual void GetStrings(QStringList& destino) const;
    virtual void SetStrings(const QStringList& origen);
    virtual bool SectionExists(const QString& seccion);
    // Writes the store to its file when it changed or, with siFalta, when the file is missing.
    // Raises std::runtime_error when the file cannot be written; the store stays modified.
    virtual void FlushFile(bool siFalta = false);
    virtual bool ValueExists(const QString& seccion, const QString& clave);
    virtual void ReadSection(const QString& seccion, QStringList& destino);
    virtual void ReadSections(QStringList& destino) const;
    virtual void ReadSectionValues(const QString& seccion, QStringList& destino);
    virtual int SectionCount() const;
    virtual void RenameKey(const QString& seccion, const QString& vieja, const QString& nueva);
    virtual void RenameSection(const QString& vieja, const QString& nueva);
    virtual void WriteSectionValues(const QString& seccion, const QStringList& origen);
    virtual QString ReadAnsiString(const QString& seccion, const QString& clave,
                                   const QString& defecto);
    virtual int ReadBinaryStream(const QString& seccion, const QString& clave, QIODevice& destino);
    virtual bool ReadBool(const QString& seccion, const QString& clave, bool defecto);
    virtual TColor ReadColor(const QString& seccion, const QString& clave, TColor defecto);
    virtual TDateTime ReadDate(const QString& seccion, const QString& clave, TDateTime defecto);
    virtual TDateTime ReadDateTime(const QString& seccion, const QString& clave, TDateTime defecto);
    virtual double ReadFloat(const QString& seccion, const QString& clave, double defecto);
    virtual TFuenteIni ReadFont(const QString& seccion, const QString& clave,
                                const TFuenteIni& defecto);
    virtual int ReadInteger(const QString& seccion, const QString& clave, int defecto);
    virtual QString ReadString(const QString& seccion, const QString& clave,
                               const QString& defecto);
    virtual TDateTime ReadTime(const QString& seccion, const QString& clave, TDateTime defecto);
    virtual int ReadBinaryData(const QString& seccion, const QString& clave, void* buffer,
                               int tamano);
    // At most MaxElementosListaNumerada entries, whatever the stored count says.
    virtual void ReadNumberedList(const QString& seccion, QStringList& destino,
                                  const QString& defecto, const QString& prefijo = QString(),
                                  int primero = 1, bool prefijoEnNumero = false);
    virtual void WriteAnsiString(const QString& seccion, const QString& clave,
                                 const QString& valor);
    virtual void WriteBool(const QString& seccion, const QString& clave, bool valor);
    virtual void WriteBinaryStream(const QString& seccion, const QString& clave, QIODevice& origen);
    virtual void WriteColor(const QString& seccion, const QString& clave, TColor valor);
    virtual void WriteDate(const QString& seccion, const QString& clave, TDateTime valor);
    virtual void WriteDateTime(const QString& seccion, const QString& clave, TDateTime valor);
    virtual void WriteFloat(const QString& seccion, const QString& clave, double valor);
    virtual void WriteFont(const QString& seccion, const QString& clave, const TFuenteIni& valor);
    virtual void WriteInteger(const QString& seccion, const QString& clave, int valor);
    virtual void WriteString(const QString& seccion, const QString& clave, const QString& valor);
    virtual void WriteTime(const QString& seccion, const QString& clave, TDateTime valor);
    virtual void WriteBinaryData(const QString& seccion, const QString& clave, const void* buffer,
                                 int tamano);
    virtual void WriteNumberedList(const QString& seccion, const QStringList& origen,
                                   const QString& prefijo = QString(), int primero = 1,
                                   bool prefijoEnNumero = false);
    virtual void EraseNumberedList(const QString& seccion, const QString& prefijo = QString(),
                                   int primero = 1, bool prefijoEnNumero = false);

    // Options fixed at construction, as the program uses them.
    static constexpr int TamanoBuffer = 28672;
    bool LimpiarDestino = false;
    bool Comentarios = false;
    bool SoloConIgual = false;
    bool QuitarBlancosIgual = true;
    bool QuitarComillas = false;
    bool QuitarFinales = false;

private:
    void Analizar(const QStringList& lineas, bool reglaCtrlZ);
    QString LineaTratada(QString linea) const;
    static QString Valor(const QString& linea);

    bool modificado_ = false;
    QString fichero_;
    int ultimaSeccion_ = 0;
    TvdrIniSections secciones_;
};

// Font list text and back (the ini file's comma list with double-quote quoting).
QString FuenteATexto(const TFuenteIni& fuente);
bool TextoAFuente(const QString& texto, TFuenteIni& fuente);
