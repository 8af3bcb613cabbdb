// Every message box, question and file, folder or text dialog of the programs goes through
// the current prompter, so tests script the answers and whole-program runs never block.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

enum class TTipoMensaje { Informacion, Aviso, Error, Pregunta };
enum class TBotones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar };
enum class TRespuesta { Aceptar, Cancelar, Si, No };

class TPrompter {
public:
    virtual ~TPrompter() = default;
    // Shows a message and returns the button pressed; porDefecto is the button Enter presses.
    // A box closed without a button (Escape, the title bar, the end of the session) answers
    // Cancelar where it has one, else No.
    virtual TRespuesta Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                               TRespuesta porDefecto, QWidget* padre = nullptr) = 0;
    // Asks for a line of text (oculto: a password). False when cancelled.
    virtual bool PedirTexto(const QString& titulo, const QString& etiqueta, QString& valor,
                            bool oculto = false, QWidget* padre = nullptr) = 0;
    // File and folder choices: an empty text when cancelled. filtro as Qt's "Texto (*.txt)".
    virtual QString FicheroAbrir(const QString& titulo, const QString& carpeta,
                                 const QString& filtro, QWidget* padre = nullptr) = 0;
    virtual QString FicheroGuardar(const QString& titulo, const QString& ruta,
                                   const QString& filtro, QWidget* padre = nullptr) = 0;
    virtual QString Carpeta(const QString& titulo, const QString& carpeta,
                            QWidget* padre = nullptr) = 0;
    // FicheroAbrir for readers whose filter says how to read the file: filtroElegido comes in
    // as the default filter and goes out as the one the user left chosen.
    virtual QString FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                          const QString& filtro, QString& filtroElegido,
                                          QWidget* padre = nullptr);
    // FicheroGuardar for writers whose filter says what to write, likewise.
    virtual QString FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                            const QString& filtro, QString& filtroElegido,
                                            QWidget* padre = nullptr);
    // One of valores, valor preselected (the first when it is not listed). False when
    // cancelled or when the answer is not listed. By default asked as a text.
    virtual bool ElegirValor(const QString& titulo, const QString& etiqueta,
                             const QStringList& valores, QString& valor, QWidget* padre = nullptr);

    // Picks one of the options in a list dialog; valor comes in preselected and goes out as the
    // choice. False when cancelled.
    virtual bool Elegir(const QString& titulo, const QString& etiqueta, const QStringList& opciones,
                        QString& valor, QWidget* padre = nullptr);

    // The print dialog: on OK the printer is the one chosen, with its settings. False when
    // cancelled; by default there is no dialog and nothing changes.
    virtual bool ElegirImpresora(const QString& titulo, QPrinter& impresora,
                                 QWidget* padre = nullptr);

    // Shorthands used all over the programs.
    void Informar(const QString& texto, QWidget* padre = nullptr);
    void Avisar(const QString& texto, QWidget* padre = nullptr);
    void MostrarError(const QString& texto, QWidget* padre = nullptr);
    // Yes/No question; porDefecto is the answer of the default button. Closed without a
    // button, it answers No.
    bool Preguntar(const QString& texto, bool porDefecto = true, QWidget* padre = nullptr);
};

// The prompter in force: real dialogs, or the automatic one when ZENTILO_AUTOEXIT=1.
TPrompter& Prompter();
// Replaces the prompter in force (tests); returns the previous one.
std::unique_ptr<TPrompter> EstablecerPrompter(std::unique_ptr<TPrompter> nuevo);

// The end of the desktop session (shutdown, logout, kill): from then on no dialog is shown.
// Each message goes to the error log and is answered as a box closed without a button
// (Aceptar, No or Cancelar); text, choice, file and folder dialogs are cancelled. The
// prompter in force until then is kept and comes back when EstablecerPrompter is next used.
void CerrarDialogosPorFinDeSesion();
// Whether the session's end has closed the dialogs.
bool DialogosCerradosPorFinDeSesion();

// Real dialogs on the screen.
class TPrompterDialogos : public TPrompter {
public:
    TRespuesta Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                       TRespuesta porDefecto, QWidget* padre) override;
    bool PedirTexto(const QString& titulo, const QString& etiqueta, QString& valor, bool oculto,
                    QWidget* padre) override;
    QString FicheroAbrir(const QString& titulo, const QString& carpeta, const QString& filtro,
                         QWidget* padre) override;
    QString FicheroGuardar(const QString& titulo, const QString& ruta, const QString& filtro,
                           QWidget* padre) override;
    QString Carpeta(const QString& titulo, const QString& carpeta, QWidget* padre) override;
    QString FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                  const QString& filtro, QString& filtroElegido,
                                  QWidget* padre) override;
    QString FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                    const QString& filtro, QString& filtroElegido,
                                    QWidget* padre) override;
    bool ElegirValor(const QString& titulo, const QString& etiqueta, const QStringList& valores,
                     QString& valor, QWidget* padre) override;
    bool ElegirImpresora(const QString& titulo, QPrinter& impresora, QWidget* padre) override;
};

// Non-interactive runs: every message answered with its default button and its text
// written to standard error; text and file dialogs are cancelled.
class TPrompterAutomatico : public TPrompter {
public:
    TRespuesta Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                       TRespuesta porDefecto, QWidget* padre) override;
    bool PedirTexto(const QString& titulo, const QString& etiqueta, QString& valor, bool oculto,
                    QWidget* padre) override;
    QString FicheroAbrir(const QString& titulo, const QString& carpeta, const QString& filtro,
                         QWidget* padre) override;
    QString FicheroGuardar(const QString& titulo, const QString& ruta, const QString& filtro,
                           QWidget* padre) override;
    QString Carpeta(const QString& titulo, const QString& carpeta, QWidget* padre) override;
    bool Elegir(const QString& titulo, const QString& etiqueta, const QStringList& opciones,
                QString& valor, QWidget* padre) override;
    bool ElegirImpresora(const QString& titulo, QPrinter& impresora, QWidget* padre) override;
};

// Tests: answers taken in order from a script; every text shown is recorded.
// A call with no scripted answer left takes the default (messages) or cancels (dialogs).
class TPrompterGuion : public TPrompter {
public:
    QStringList Mostrados;        // message texts, in order
    QList<TRespuesta> Respuestas; // answers for Mensaje
    QStringList Textos;           // answers for PedirTexto, Elegir and the file and folder dialogs
    // answers for ElegirImpresora: a printer's name, or an absolute path, which chooses the
    // PDF printer writing that file; none left cancels
    QStringList Impresoras;
    QStringList Opciones; // the options the last Elegir offered
    QStringList Filtros;  // the filters chosen in the dialogs ...ConFiltro, in order
    QStringList Carpetas; // the folder or path each file dialog opened at, in order

    TRespuesta Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                       TRespuesta porDefecto, QWidget* padre) override;
    bool PedirTexto(const QString& titulo, const QString& etiqueta, QString& valor, bool oculto,
                    QWidget* padre) override;
    QString FicheroAbrir(const QString& titulo, const QString& carpeta, const QString& filtro,
                         QWidget* padre) override;
    QString FicheroGuardar(const QString& titulo, const QString& ruta, const QString& filtro,
                           QWidget* padre) override;
    QString Carpeta(const QString& titulo, const QString& carpeta, QWidget* padre) override;
    QString FicheroAbrirConFiltro(const QString& titulo, const QString& carpeta,
                                  const QString& filtro, QString& filtroElegido,
                                  QWidget* padre) override;
    QString FicheroGuardarConFiltro(const QString& titulo, const QString& ruta,
                                    const QString& filtro, QString& filtroElegido,
                                    QWidget* padre) override;
    bool Elegir(const QString& titulo, const QString& etiqueta, const QStringList& opciones,
                QString& valor, QWidget* padre) override;
    bool ElegirImpresora(const QString& titulo, QPrinter& impresora, QWidget* padre) override;

private:
    QString SiguienteTexto(const QString& registro);
};

// Installs TPrompterGuion for the life of a test and puts the previous prompter back.
class TPrompterDePrueba {
public:
    TPrompterDePrueba();
    ~TPrompterDePrueba();
    TPrompterGuion* operator->() { return guion_; }
    TPrompterGuion& operator*() { return *guion_; }

private:
    TPrompterGuion* guion_;
    std::unique_ptr<TPrompter> anterior_;
};
