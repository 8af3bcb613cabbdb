/*
 * Runs the contacts window. It holds two books, personal and companies, and each book shows a name
 * list over an index table, a read-only card and an edit page, beside the search, groups and
 * reports pages. The card and edit widgets are built from the Campos table and found again by
 * object name, so CrearCampos, PintarFicha, PintarEdicion and LeerEdicion must stay in step.
 * AgendaActiva, GrupoActivo and LetraActiva choose what AplicarFiltro shows, and FMostrado caches
 * which contact the card holds. ModoFicha is non-empty while a contact or group is being edited,
 * and most commands then refuse to run. Store changes go through Cambio, and after a change the
 * index is refreshed, the letters re-enabled and the filter applied again, in that order.
 */
#include "UAgenda.h"

#include "BusquedaAgenda.h"
#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "EditorRico.h"
#include "ImportarAgenda.h"
#include "InformesAgenda.h"
#include "ListaCorreo.h"
#include "UBaseDatos.h"
#include "UImportar.h"
#include "UListaCorreo.h"
#include "UMenuPrincipal.h"
#include "UPrevisualizar.h"
#include "UVerImagen.h"
#include "UZentilo.h"
#include "prompter.h"
#include "ui_UAgenda.h"
#include "vdbplegado.h"
#include "vdrbsfedit.h"
#include "vdrcadenas.h"
#include "vdrcodif.h"
#include "vdrdia.h"
#include "vdrenlace.h"
#include "vdrfecha.h"
#include "vdrfichero.h"
#include "vdrlog.h"
#include "vdrweb.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <vector>

// Set only while AbrirAgenda's modal window is running, and null otherwise.
TFAgenda* FAgenda = nullptr;

namespace {

// AgendaActiva holds one of these. Libro compares only with kEmpresas, so any other value reads as
// the personal book.
const QString kPersonal = QStringLiteral("PERSONAL");
const QString kEmpresas = QStringLiteral("EMPRESAS");
// The two non-empty values of ModoFicha; GrabarGrupo uses them to tell a rename from an addition.
const QString kModificar = QStringLiteral("Modificar");
const QString kAnadir = QStringLiteral("Añadir");
// The dynamic property that OpcionesMenu switches on. eventFilter reacts only to objects that
// carry it.
const char* const kTag = "Tag";
// The letter a letter button filters by. The last button holds LetraTodas instead.
const char* const kLetra = "Letra";
const QString kFiltroJpeg = QStringLiteral("JPEG Image File (*.jpg *.jpeg)");
// The note editor of each notebook page: personal card, personal edit page, company card,
// company edit page.
const char* const kNotas[] = {"Comentarios", "DBMemo3", "DBMemo1", "DBMemo2"};
// Two, two and four required digits between slashes. The blank after the semicolon is the fill
// character for digits not yet typed.
const QString kMascaraFecha = QStringLiteral("99/99/9999; ");
// What a telephone's editor takes, blanks and separators included ("+34 (915) 55-66-77").
constexpr int kLargoTelefonoEscrito = 30;

// A column's widget kind. Texto, the default, gives a label on the card and a TVDRBSFEdit on the
// edit page.
enum class TControl { Texto, Correo, Web, Pais, Fecha, Organizacion, Nota };

// One column of a book: its label, the control of the card and of the edit page, and the
// dial button's Tag of a telephone (0: none).
struct TCampo {
    // The column's name in the contacts table, and its key in a TFicha.
    const char* columna;
    // UTF-8 label text, shown with its colon on both forms.
    const char* etiqueta;
    // Fecha, Pais and Organizacion appear only in the personal book's list below.
    TControl tipo = TControl::Texto;
    const char* editor = nullptr; // default "Edit" + column
    const char* ficha = nullptr;  // default "Ficha" + column
    // The tags 100 to 109 are distinct across both books, so a tag alone tells CampoDeLlamada the
    // book and the column.
    int tag = 0;
};

// Both lists are built once, on first call. Their order is the order of the rows on the card and
// on the edit page.
const QList<TCampo>& Campos(TLibro libro) {
    static const QList<TCampo> personal{
        {"NOMBRE", "Nombre:", TControl::Texto, "Nombre"},
        {"APELLIDOS", "Apellidos:", TControl::Texto, "Apellidos"},
        {"DNI", "D.N.I.:"},
        {"PROFESION", "Profesión:"},
        {"FNAC", "Fecha de nacimiento:", TControl::Fecha, "FechaNacimiento"},
        {"DIRECCION", "Dirección:"},
        {"POBLACION", "Población:"},
        {"CODPOST", "Código postal:"},
        {"PROVINCIA", "Provincia:"},
        {"PAIS", "País:", TControl::Pais, "Pais"},
        {"TELEFONO1", "Teléfono 1:", TControl::Texto, nullptr, nullptr, 100},
        {"TEL1DESC", "Descripción:"},
        {"TELEFONO2", "Teléfono 2:", TControl::Texto, nullptr, nullptr, 101},
        {"TEL2DESC", "Descripción:"},
        {"TELEFONO3", "Teléfono 3:", TControl::Texto, nullptr, nullptr, 102},
        {"TEL3DESC", "Descripción:"},
        {"MOVIL", "Móvil:", TControl::Texto, nullptr, nullptr, 103},
        {"FAX", "Fax:"},
        {"EMAIL", "Correo electrónico:", TControl::Correo, "CorreoElectronico", "EtiCorreo"},
        {"EMAIL2", "Correo electrónico 2:", TControl::Correo, "CorreoElectronico2", "EtiCorreo2"},
        {"WEB", "Página web:", TControl::Web, "PaginaWeb", "EtiWeb"},
        {"ORGANIZACION", "Organización:", TControl::Organizacion, "ORGList"},
        {"PUESTO", "Puesto:"},
        {"DEPARTAMENTO", "Departamento:"},
        {"OFICINA", "Oficina:"},
        {"TELTRABAJO1", "Teléfono trabajo 1:", TControl::Texto, nullptr, nullptr, 104},
        {"TEL1TRADESC", "Descripción:"},
        {"TELTRABAJO2", "Teléfono trabajo 2:", TControl::Texto, nullptr, nullptr, 105},
        {"TEL2TRADESC", "Descripción:"},
        {"MOVILTRABAJO", "Móvil trabajo:", TControl::Texto, nullptr, nullptr, 106},
        {"FAXTRABAJO", "Fax trabajo:"},
        {"BUSCA", "Busca:"},
        {"EMAILTRABAJO", "Correo del trabajo:", TControl::Correo, "EmailTrabajo",
         "EtiCorreoTrabajo"},
        {"Nota", "Notas:", TControl::Nota, "DBMemo3", "Comentarios"},
    };
    static const QList<TCampo> empresas{
        {"ORGANIZACION", "Organización:", TControl::Texto, "OrganizacionEmpresa"},
        {"TIPO", "Tipo:"},
        {"CIF", "C.I.F.:"},
        {"CONTACTO", "Contacto:"},
        {"DIRECCION", "Dirección:"},
        {"POLIGONO", "Polígono:"},
        {"POBLACION", "Población:"},
        {"CODPOST", "Código postal:"},
        {"PROVINCIA", "Provincia:"},
        {"PAIS", "País:", TControl::Pais, "PaisEmpresa"},
        {"TELEFONO1", "Teléfono 1:", TControl::Texto, "EditEmpTELEFONO1", "FichaEmpTELEFONO1", 107},
        {"TEL1DESC", "Descripción:", TControl::Texto, "EditEmpTEL1DESC", "FichaEmpTEL1DESC"},
        {"TELEFONO2", "Teléfono 2:", TControl::Texto, "EditEmpTELEFONO2", "FichaEmpTELEFONO2", 108},
        {"TEL2DESC", "Descripción:", TControl::Texto, "EditEmpTEL2DESC", "FichaEmpTEL2DESC"},
        {"MOVIL", "Móvil:", TControl::Texto, "EditEmpMOVIL", "FichaEmpMOVIL", 109},
        {"FAXEMPRESA", "Fax:"},
        {"EMAIL", "Correo electrónico:", TControl::Correo, "EditEmpEMAIL", "EmpCorreo"},
        {"WEB", "Página web:", TControl::Web, "EditEmpWEB", "EmpPagWeb"},
        {"Nota", "Notas:", TControl::Nota, "DBMemo2", "DBMemo1"},
    };
    // Any book other than Personal gets the company list.
    return libro == TLibro::Personal ? personal : empresas;
}

// The field's name as its label shows it.
QString Etiqueta(const TCampo& c) {
    // For example, "Teléfono 1:" gives "Teléfono 1", the name Guardar reports for a field it
    // rejects.
    QString e = QString::fromUtf8(c.etiqueta);
    if (e.endsWith(QLatin1Char(':')))
        e.chop(1);
    return e;
}

// Without an explicit name, a personal DNI gives "EditDNI" and a company CIF gives "EditEmpCIF".
QString Editor(const TCampo& c, TLibro libro) {
    if (c.editor)
        return QLatin1String(c.editor);
    return (libro == TLibro::Personal ? QStringLiteral("Edit") : QStringLiteral("EditEmp")) +
           QLatin1String(c.columna);
}

// Without an explicit name, "FichaDNI" and "FichaEmpCIF" follow the same rule as Editor.
QString Ficha(const TCampo& c, TLibro libro) {
    if (c.ficha)
        return QLatin1String(c.ficha);
    return (libro == TLibro::Personal ? QStringLiteral("Ficha") : QStringLiteral("FichaEmp")) +
           QLatin1String(c.columna);
}

// The column a dial button's Tag dials.
const TCampo* CampoDeLlamada(int tag, TLibro& libro) {
    // The personal book is searched first. libro is written only on a match, so a miss leaves the
    // caller's value as it was.
    for (TLibro l : {TLibro::Personal, TLibro::Empresas})
        for (const TCampo& c : Campos(l))
            if (c.tag == tag) {
                libro = l;
                return &c;
            }
    return nullptr;
}

// A single quote is doubled: O'Brien gives 'O''Brien'. This quoting is used only for the
// FiltroIndice text, while the table filter gets the value itself.
QString Entrecomillado(const QString& texto) {
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

// Both index tables are bound to the user database here and opened later, in FormCreate.
TFAgenda::TFAgenda(TVDBDatabase& bdus, TVDBDatabase* bca, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFAgenda>()), FAlmacen(bdus), FBCA(bca),
      AGIndicePer(&bdus, QStringLiteral("AGIndicePer")),
      AGIndiceEmp(&bdus, QStringLiteral("AGIndiceEmp")) {
    // setupUi must run first, because every later step looks up the forms and layouts it creates.
    ui->setupUi(this);
    // The tool bar wraps on a narrow screen instead of widening the window.
    EnvolverFila(ui->BarraMenuAgenda);
    // CrearCampos must run before ConectarControles, which connects the note editors that
    // CrearCampos names. FormCreate comes last because it fills ORGList and paints through
    // CambiarAgenda.
    CrearLetras();
    CrearCampos();
    ConectarControles();
    FormCreate();
}

TFAgenda::~TFAgenda() {
    // The name list and the data sources are detached before the index tables they point at are
    // destroyed with the other members.
    ui->Arbol->SetListSource(nullptr);
    DSAGIndicePer.SetDataSet(nullptr);
    DSAGIndiceEmp.SetDataSet(nullptr);
}

TLibro TFAgenda::Libro() const {
    return AgendaActiva == kEmpresas ? TLibro::Empresas : TLibro::Personal;
}

TVDBTable& TFAgenda::IndiceActivo() {
    return Libro() == TLibro::Personal ? AGIndicePer : AGIndiceEmp;
}

QWidget* TFAgenda::Control(const QString& nombre) const {
    // Searches every descendant by object name and returns null when none matches. The casts that
    // callers apply rely on CrearCampos having built the right kind of widget.
    return findChild<QWidget*>(nombre);
}

void TFAgenda::CrearLetras() {
    auto* grupo = new QButtonGroup(this);
    // Exclusive: checking one letter unchecks the one before.
    grupo->setExclusive(true);
    // Two columns of letters (A..N, O..Z and "all"): one column of 27 buttons makes the window
    // taller than a 600 px screen.
    auto* dist = static_cast<QGridLayout*>(ui->ControlTabs->layout());
    // Buttons 1 to 14 (A to N) go down column 0, and 15 to 27 down column 1. For example, n = 15
    // lands at row 0, column 1 ('O'), and n = 27 at row 12, column 1.
    constexpr int kFilas = 14;
    for (int n = 1; n <= 27; ++n) {
        auto* b = new QToolButton(ui->ControlTabs);
        const bool todas = n == 27;
        // The letter buttons are BL1 to BL26; the "all" button is BL99.
        b->setObjectName(todas ? QStringLiteral("BL99") : QStringLiteral("BL%1").arg(n));
        // n = 1 gives 'A' and n = 26 gives 'Z'. Only the 26 letters from A to Z get buttons.
        b->setText(todas ? QStringLiteral("–") : QString(QChar(u'A' + n - 1)));
        b->setProperty(kLetra, todas ? LetraTodas : b->text());
        b->setToolTip(todas ? QStringLiteral("Todas las letras") : QString());
        // Tag 5 sends every letter button to the letter case of OpcionesMenu.
        b->setProperty(kTag, 5);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setMinimumWidth(24);
        grupo->addButton(b);
        dist->addWidget(b, (n - 1) % kFilas, (n - 1) / kFilas);
        FLetras << b;
        connect(b, &QToolButton::clicked, this, [this, b] { OpcionesMenu(b); });
    }
}

void TFAgenda::CrearCampos() {
    // Countries of Zentilo.cdb in name order: shown PAIS, stored PS.
    QList<QPair<QString, QString>> paises;
    // Without a connected country database, the country combos hold only their empty item.
    if (FBCA && FBCA->Connected()) {
        try {
            TVDBTable t(FBCA, QStringLiteral("Paises"));
            t.Open();
            // The index is set after Open, so the walk below follows it, in country-name order.
            t.SetIndexName(QStringLiteral("IDXPaises"));
            for (t.First(); !t.Eof(); t.Next())
                paises.append({t.FieldByName(QStringLiteral("PAIS")).AsString(),
                               t.FieldByName(QStringLiteral("PS")).AsString()});
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo países en Agenda."));
        }
    }
    const struct {
        TLibro libro;
        QFormLayout* ficha;
        QFormLayout* edicion;
    } libros[] = {{TLibro::Personal, ui->FormaPersonal, ui->FormaEditarPersonal},
                  {TLibro::Empresas, ui->FormaEmpresa, ui->FormaEditarEmpresa}};
    for (const auto& l : libros) {
        // The column definitions give the maximum lengths of the editors built below.
        const TTablaDef& def = FAlmacen.Database().Tabla(TablasLibro(l.libro).Contactos);
        // The card's heading: the display name, and the photo of a person.
        auto* cabecera = new QHBoxLayout;
        auto* titulo = new QLabel;
        titulo->setObjectName(l.libro == TLibro::Personal ? QStringLiteral("EtiNombreFicha")
                                                          : QStringLiteral("EtiEmpresaFicha"));
        QFont grande = titulo->font();
        grande.setBold(true);
        grande.setPointSizeF(grande.pointSizeF() * 1.4);
        titulo->setFont(grande);
        titulo->setWordWrap(true);
        cabecera->addWidget(titulo, 1);
        if (l.libro == TLibro::Personal) {
            auto* img = new QLabel;
            img->setObjectName(QStringLiteral("IMG"));
            // Tag 14, through eventFilter, opens the card's photo in the viewer.
            img->setProperty(kTag, 14);
            img->setFixedSize(120, 150);
            img->setAlignment(Qt::AlignCenter);
            img->setCursor(Qt::PointingHandCursor);
            img->installEventFilter(this);
            // The photo stays hidden until MostrarFoto finds a valid image.
            img->hide();
            cabecera->addWidget(img);
        }
        l.ficha->addRow(cabecera);

        for (const TCampo& c : Campos(l.libro)) {
            const QString etiqueta = QString::fromUtf8(c.etiqueta);
            // Card.
            QWidget* valor = nullptr;
            switch (c.tipo) {
            case TControl::Correo:
            case TControl::Web: {
                auto* enlace = new TEnlace;
                enlace->Tipo = c.tipo == TControl::Correo ? EMAIL : URL;
                valor = enlace;
                break;
            }
            case TControl::Nota: {
                auto* nota = new TEditorRico;
                nota->setReadOnly(true);
                nota->setMinimumHeight(80);
                valor = nota;
                break;
            }
            default: {
                auto* eti = new QLabel;
                eti->setTextInteractionFlags(Qt::TextSelectableByMouse);
                eti->setWordWrap(true);
                valor = eti;
            }
            }
            valor->setObjectName(Ficha(c, l.libro));
            QWidget* fila = valor;
            // A telephone (tag not 0) gets a dial button, and the birth date gets an age label.
            // The personal book has only one Fecha column, so there is only one EtiEdad.
            if (c.tag != 0 || c.tipo == TControl::Fecha) {
                fila = new QWidget;
                auto* h = new QHBoxLayout(fila);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(valor, 1);
                if (c.tipo == TControl::Fecha) {
                    auto* edad = new QLabel;
                    edad->setObjectName(QStringLiteral("EtiEdad"));
                    h->addWidget(edad);
                } else {
                    auto* llamar = new QToolButton;
                    // The name comes from the tag, for example "BotonLlamar100" for the first
                    // personal telephone.
                    llamar->setObjectName(QStringLiteral("BotonLlamar%1").arg(c.tag));
                    llamar->setText(QStringLiteral("Llamar"));
                    llamar->setToolTip(QStringLiteral("Llamar a este número."));
                    // The button carries the same tag as its column, which is how
                    // LlamarNumeroTelefono finds the number.
                    llamar->setProperty(kTag, c.tag);
                    connect(llamar, &QToolButton::clicked, this,
                            [this, llamar] { LlamarNumeroTelefono(llamar); });
                    h->addWidget(llamar);
                }
            }
            l.ficha->addRow(etiqueta, fila);

            // Edit page.
            QWidget* editor = nullptr;
            switch (c.tipo) {
            case TControl::Pais: {
                auto* combo = new QComboBox;
                // The first item has empty text and empty data; LeerEdicion stores that data, so
                // choosing it means no country.
                combo->addItem(QString(), QString());
                for (const auto& [pais, ps] : paises)
                    combo->addItem(pais, ps);
                editor = combo;
                break;
            }
            case TControl::Organizacion: {
                auto* combo = new QComboBox;
                combo->setEditable(true);
                // Typed organizations are not added to the list, only stored with the contact.
                combo->setInsertPolicy(QComboBox::NoInsert);
                // A column without a definition leaves the editor without a length limit.
                if (const TColumnaDef* col = def.Columna(QLatin1String(c.columna)))
                    combo->lineEdit()->setMaxLength(col->longitud);
                editor = combo;
                break;
            }
            case TControl::Nota: {
                auto* nota = new TEditorRico;
                nota->setMinimumHeight(80);
                editor = nota;
                break;
            }
            case TControl::Fecha: {
                auto* fecha = new QLineEdit;
                // Only the line edit is named. The continue below skips the common naming, so
                // findChild reaches the line edit and not its container.
                fecha->setInputMask(kMascaraFecha);
                fecha->setObjectName(Editor(c, l.libro));
                auto* borrar = new QToolButton;
                borrar->setObjectName(QStringLiteral("PngSkinSpeedButton1"));
                borrar->setText(QStringLiteral("Borrar"));
                borrar->setToolTip(QStringLiteral("Borrar campo fecha."));
                connect(borrar, &QToolButton::clicked, this, &TFAgenda::PngSkinSpeedButton1Click);
                editor = new QWidget;
                auto* h = new QHBoxLayout(editor);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(fecha, 1);
                h->addWidget(borrar);
                l.edicion->addRow(etiqueta, editor);
                continue;
            }
            default: {
                auto* edit = new TVDRBSFEdit;
                // A telephone may be typed or pasted with its blanks and separators; saving
                // drops those that do not fit.
                if (const TColumnaDef* col = def.Columna(QLatin1String(c.columna)))
                    edit->setMaxLength(EsColumnaTelefono(QLatin1String(c.columna))
                                           ? qMax(col->longitud, kLargoTelefonoEscrito)
                                           : col->longitud);
                editor = edit;
            }
            }
            // The editor is named before it is added, so Control finds it under the name Editor
            // gives.
            editor->setObjectName(Editor(c, l.libro));
            l.edicion->addRow(etiqueta, editor);
        }
    }
    // The person's photo and the birthday list on the personal edit page.
    auto* img2 = new QLabel;
    img2->setObjectName(QStringLiteral("IMG2"));
    // Tag 15 is shared with the full-screen button below; both open the photo of the contact being
    // edited.
    img2->setProperty(kTag, 15);
    img2->setFixedSize(120, 150);
    img2->setAlignment(Qt::AlignCenter);
    img2->setCursor(Qt::PointingHandCursor);
    img2->installEventFilter(this);
    // The buttons go under the photo: beside it, their captions would push the page wider
    // than the window's half.
    auto* fotos = new QWidget;
    auto* hf = new QVBoxLayout(fotos);
    hf->setContentsMargins(0, 0, 0, 0);
    hf->addWidget(img2, 0, Qt::AlignLeft);
    const struct {
        const char* nombre;
        const char* texto;
        int tag;
    } botones[] = {{"BotonAbrirImagen", "Abrir archivo de imagen (*.JPG)", 16},
                   {"BotonBorrarImagen", "Borrar imagen.", 17},
                   {"BotonVerImagen", "Visualizar imagen a pantalla completa.", 15}};
    auto* columna = new QVBoxLayout;
    for (const auto& b : botones) {
        auto* boton = new QToolButton;
        boton->setObjectName(QLatin1String(b.nombre));
        boton->setText(QString::fromUtf8(b.texto));
        boton->setToolTip(boton->text());
        boton->setProperty(kTag, b.tag);
        connect(boton, &QToolButton::clicked, this, [this, boton] { OpcionesMenu(boton); });
        columna->addWidget(boton);
    }
    hf->addLayout(columna);
    // Inserted at row 0, so the photo heads the personal edit page, above Nombre.
    ui->FormaEditarPersonal->insertRow(0, QStringLiteral("Foto:"), fotos);
    auto* cumple = new QCheckBox(QStringLiteral("Agregar a cumpleaños."));
    cumple->setObjectName(QStringLiteral("AgregarCumpleanos"));
    // Guardar reads this box, and PintarEdicion unchecks it each time the edit page is filled.
    ui->FormaEditarPersonal->addRow(QString(), cumple);
}

void TFAgenda::ConectarControles() {
    // These buttons go through OpcionesMenu by their Tag property, like the menu entries.
    for (QToolButton* b :
         {ui->BotonAgendaPersonal, ui->BotonAgendaEmpresas, ui->BotonAnadirRegistro,
          ui->BotonModificarRegistro, ui->BotonMailing, ui->BotonGuardarImagen})
        connect(b, &QToolButton::clicked, this, [this, b] { OpcionesMenu(b); });
    connect(ui->BotonBorrarRegistro, &QToolButton::clicked, this, &TFAgenda::BorrarElementoClick);
    connect(ui->BotonCancelarPersonal, &QPushButton::clicked, this,
            [this] { OpcionesMenu(ui->BotonCancelarPersonal); });
    connect(ui->BotonCancelarEmpresas, &QPushButton::clicked, this,
            [this] { OpcionesMenu(ui->BotonCancelarEmpresas); });
    connect(ui->BotonAceptarPersonal, &QPushButton::clicked, this,
            &TFAgenda::BotonAceptarPersonalClick);
    connect(ui->BotonAceptarEmpresas, &QPushButton::clicked, this,
            &TFAgenda::BotonAceptarEmpresasClick);
    // Any change of group goes to case 9. The places that reload this combo block its signals, so
    // reloading does not re-filter.
    connect(ui->ListaGrupos, &QComboBox::currentIndexChanged, this,
            [this] { OpcionesMenu(ui->ListaGrupos); });
    connect(ui->TABS, &QTabWidget::currentChanged, this, &TFAgenda::TABSChange);
    connect(ui->ListaGrupos3, &QListWidget::itemSelectionChanged, this,
            &TFAgenda::ListaGrupos3ListBoxClick);
    connect(ui->ListaGrupos3, &QListWidget::itemDoubleClicked, this,
            &TFAgenda::BotonModificarGrupoClick);
    connect(ui->BotonAnadirGrupo, &QPushButton::clicked, this, &TFAgenda::BotonAnadirGrupoClick);
    connect(ui->BotonModificarGrupo, &QPushButton::clicked, this,
            &TFAgenda::BotonModificarGrupoClick);
    connect(ui->BotonBorrarGrupo, &QPushButton::clicked, this, &TFAgenda::BotonEliminarGrupoClick);
    // A data change on either source repaints the card, but only while no edit is under way.
    for (TDataSourceVdr* ds : {&DSAGIndicePer, &DSAGIndiceEmp})
        connect(ds, &TDataSourceVdr::CambioDatos, this, [this] {
            if (ModoFicha.isEmpty())
                MostrarFicha();
        });

    // The options menu: the toolbar's commands and those that only the menu has.
    auto* menu = new QMenu(ui->BotonOpciones);
    const struct {
        const char* nombre;
        const char* texto;
        int tag;
        // Entries with a method go straight to it. The rest go to OpcionesMenu by tag, and a tag
        // of -1 matches no case there.
        void (TFAgenda::*accion)();
    } opciones[] = {
        {"OpcAgendaPersonal", "Agenda PERSONAL", 0, nullptr},
        {"OpcAgendaEmpresas", "Agenda de EMPRESAS", 1, nullptr},
        {"OpcAnadirElemento", "Añadir Elemento", 2, nullptr},
        {"OpcModificarElemento", "Modificar Elemento", 3, nullptr},
        {"BorrarElemento", "Borrar Elemento", -1, &TFAgenda::BorrarElementoClick},
        {"ModificarGrupo1", "Modificar Grupo del Elemento", -1, &TFAgenda::ModificarGrupo1Click},
        {"OpcBorrarElementosGrupo", "Borrar los elementos de este grupo.", -1,
         &TFAgenda::OpcBorrarElementosGrupoClick},
        {"OpcImportarWAB", "Libreta de direcciones (vCard).", 8, nullptr},
        {"OpcImportarListaCorreosSimple", "Lista de correos simple.", -1,
         &TFAgenda::OpcImportarListaCorreosSimpleClick},
    };
    for (const auto& o : opciones) {
        QAction* a = menu->addAction(QString::fromUtf8(o.texto));
        a->setObjectName(QLatin1String(o.nombre));
        a->setProperty(kTag, o.tag);
        if (o.accion)
            connect(a, &QAction::triggered, this, o.accion);
        else
            connect(a, &QAction::triggered, this, [this, a] { OpcionesMenu(a); });
    }
    ui->BotonOpciones->setMenu(menu);
    // The import button offers the two imports of the options menu.
    auto* importar = new QMenu(ui->BotonImportar);
    // The same QAction objects are added to both menus, so CambiarAgenda's enabling of
    // OpcImportarWAB holds in both.
    for (const char* nombre : {"OpcImportarListaCorreosSimple", "OpcImportarWAB"})
        importar->addAction(menu->findChild<QAction*>(QLatin1String(nombre)));
    ui->BotonImportar->setMenu(importar);

    connect(ui->BotonIniciarBusqueda, &QPushButton::clicked, this,
            &TFAgenda::BotonIniciarBusquedaClick);
    connect(ui->BotonBusqueda, &QPushButton::clicked, this, &TFAgenda::BotonBusquedaClick);
    // Enter in a search box starts the search of its page.
    connect(ui->TextoABuscar->lineEdit(), &QLineEdit::returnPressed, this,
            &TFAgenda::BotonIniciarBusquedaClick);
    connect(ui->TextoEmpresas->lineEdit(), &QLineEdit::returnPressed, this,
            &TFAgenda::BotonBusquedaClick);
    connect(ui->ListaEncontrados, &QListWidget::itemClicked, this,
            &TFAgenda::ListaEncontradosClick);
    connect(ui->ListaEmpresas, &QListWidget::itemClicked, this, &TFAgenda::ListaEmpresasClick);
    connect(ui->InformeFicha, &QRadioButton::clicked, this, &TFAgenda::InformeFichaClick);
    // The three group reports all enable the group list, which the single-card report disables.
    for (QRadioButton* r : {ui->InformeFichaGrupos, ui->InformeSimple, ui->InformeExtendido})
        connect(r, &QRadioButton::clicked, this, &TFAgenda::InformeGruposClick);
    connect(ui->BotonPrevisualizar, &QPushButton::clicked, this,
            &TFAgenda::BotonPrevisualizarClick);

    // Copy, cut and paste on the note of the page shown, from each note's own menu.
    auto* texto = new QMenu(this);
    texto->setObjectName(QStringLiteral("OpcionesTexto"));
    const struct {
        const char* texto;
        int tag;
    } ordenes[] = {{"Copiar", 18}, {"Cortar", 19}, {"Pegar", 20}};
    for (const auto& o : ordenes) {
        QAction* a = texto->addAction(QLatin1String(o.texto));
        a->setProperty(kTag, o.tag);
        connect(a, &QAction::triggered, this, [this, a] { OpcionesMenu(a); });
    }
    // All four note editors must already exist: Control gives null for a missing one, and it is
    // used here without a check.
    for (const char* nota : kNotas) {
        QWidget* w = Control(QLatin1String(nota));
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [texto, w](const QPoint& p) { texto->popup(w->mapToGlobal(p)); });
    }
}

void TFAgenda::FormCreate() {
    // The window takes the size of the window it opens over.
    if (parentWidget())
        resize(parentWidget()->window()->size());
    AGIndicePer.SetIndexName(TablasLibro(TLibro::Personal).IdxNombre);
    AGIndiceEmp.SetIndexName(TablasLibro(TLibro::Empresas).IdxNombre);
    // A failed open is only logged. The window still opens, and AplicarFiltro then finds the table
    // inactive and shows 0 records.
    try {
        AGIndicePer.Open();
        AGIndiceEmp.Open();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo tablas de Agenda."));
    }
    DSAGIndicePer.SetDataSet(&AGIndicePer);
    DSAGIndiceEmp.SetDataSet(&AGIndiceEmp);
    // The list shows the Indice column and keys each row by IDAgenda.
    ui->Arbol->SetListField(QStringLiteral("Indice"));
    ui->Arbol->SetKeyField(QStringLiteral("IDAgenda"));
    // The starting book comes from the user's settings.
    AgendaActiva = ConfigUsuario.TXAgenda.IniciarConPersonal ? kPersonal : kEmpresas;
    GrupoActivo = GrupoTodos;
    LetraActiva = QStringLiteral("A");
    if (auto* org = findChild<QComboBox*>(QStringLiteral("ORGList"))) {
        org->addItem(QString());
        try {
            QStringList nombres = FAlmacen.Organizaciones();
            // The names are sorted before duplicates are removed, and follow the empty first item.
            OrdenarEspanol(nombres);
            nombres.removeDuplicates();
            org->addItems(nombres);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando organizaciones en Agenda."));
        }
    }
    ui->Label1->setEnabled(false);
    ui->ListaGrupos2->setEnabled(false);
    // The full footer is passed to every report as TPeticionInformeAgenda::Pie.
    PieCompleto = PieInforme + VersionPrograma + LineaCreditos;
    CrearBusqueda();
    ui->TABS->setCurrentWidget(ui->TABAgenda);
    CambiarAgenda();
    // The name list shows as many rows as its own height holds, whenever the layout sizes it.
    ui->Arbol->FilasSegunAlto();
    ui->Arbol->setFocus();
}

void TFAgenda::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The width is (w + 200) × 0.275. For example, an 800 px window gives 275 px, and 1800 px
    // gives 550 px.
    ui->TABS->setFixedWidth(static_cast<int>((width() + 200) / 1000.0 * 275));
}

void TFAgenda::CambiarAgenda() {
    const bool personal = Libro() == TLibro::Personal;
    setWindowTitle(personal ? QStringLiteral("Agenda PERSONAL")
                            : QStringLiteral("Agenda EMPRESAS"));
    ui->Arbol->SetListSource(personal ? &DSAGIndicePer : &DSAGIndiceEmp);
    ui->NotebookAgenda->setCurrentIndex(personal ? 0 : 2);
    if (auto* wab = findChild<QAction*>(QStringLiteral("OpcImportarWAB")))
        wab->setEnabled(personal);
    ui->BotonGuardarImagen->setEnabled(personal);
    // Changing book always resets to letter A and to every group.
    LetraActiva = QStringLiteral("A");
    GrupoActivo = GrupoTodos;
    // -1 matches no contact id, so the next MostrarFicha repaints even when the id is the same.
    FMostrado = -1;
    CargarGrupos();
    ActivarBotonesLetras();
    AplicarFiltro();
}

void TFAgenda::CargarGrupos() {
    // Blocking signals keeps the clear and the additions from reaching case 9.
    const QSignalBlocker cargando(ui->ListaGrupos);
    ui->ListaGrupos->clear();
    GrupoActivo = GrupoTodos;
    try {
        QStringList grupos = FAlmacen.Grupos(Libro());
        OrdenarEspanol(grupos);
        // "_TODOS" heads the list, as the choice that filters nothing.
        if (grupos.removeAll(GrupoTodos) > 0)
            grupos.prepend(GrupoTodos);
        ui->ListaGrupos->addItems(grupos);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando grupos de Agenda."));
    }
    // With no "_TODOS" in the list, findText gives -1 and no group is selected.
    ui->ListaGrupos->setCurrentIndex(ui->ListaGrupos->findText(GrupoTodos));
}

void TFAgenda::AplicarFiltro() {
    // The "every group" and "every letter" values become empty strings, meaning no condition.
    const QString g = GrupoActivo == GrupoTodos ? QString() : GrupoActivo;
    const QString l = LetraActiva == LetraTodas ? QString() : LetraActiva;
    QVector<TCondicionVdr> condiciones;
    // FiltroIndice is kept as text beside the conditions. For example, group Amigos and letter B
    // give "Grupo = 'Amigos' AND Letra = 'B'".
    FiltroIndice.clear();
    if (!g.isEmpty()) {
        FiltroIndice = QStringLiteral("Grupo = ") + Entrecomillado(g);
        condiciones.append({QStringLiteral("Grupo"), QStringLiteral("="), g});
    }
    if (!g.isEmpty() && !l.isEmpty())
        FiltroIndice += QStringLiteral(" AND ");
    if (!l.isEmpty()) {
        FiltroIndice += QStringLiteral("Letra = ") + Entrecomillado(l);
        condiciones.append({QStringLiteral("Letra"), QStringLiteral("="), l});
    }
    TVDBTable& t = IndiceActivo();
    int n = 0;
    try {
        // An index that failed to open is left unfiltered and counted as 0.
        if (t.Active()) {
            t.SetFiltro(condiciones);
            t.First();
            n = t.RecordCount();
        }
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Filtrando Agenda."));
    }
    ui->PanelResultado->setText(QStringLiteral(" %1 Registros.").arg(n));
    // The card (and its photo) is drawn again for the first row of the new list.
    FMostrado = -1;
    (Libro() == TLibro::Personal ? DSAGIndicePer : DSAGIndiceEmp).AvisarCambioDatos();
}

void TFAgenda::ActivarBotonesLetras() {
    // Value-initialised, so if reading fails every letter stays off; the "all" button is enabled
    // regardless.
    TLetrasGrupo letras{};
    try {
        letras = FAlmacen.LetrasGrupo(Libro(), GrupoActivo);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Activando letras de Agenda."));
    }
    for (int n = 0; n < 26; ++n)
        FLetras[n]->setEnabled(letras[n]);
    FLetras[26]->setEnabled(true);
    // When LetraActiva matches no button, as a fallback letter from IrAEncontrado may not, the
    // checked button stays as it was.
    for (QAbstractButton* b : FLetras)
        if (b->property(kLetra).toString() == LetraActiva)
            b->setChecked(true);
}

qint64 TFAgenda::ContactoActual() {
    TVDBTable& t = IndiceActivo();
    // Not Eof: the name list leaves it set when it read up to the last row.
    if (!t.Active() || t.IsEmpty() || t.RecNo() < 1)
        return 0;
    return t.FieldByName(QStringLiteral("IDAgenda")).AsInt64();
}

void TFAgenda::MostrarFicha() {
    const qint64 id = ContactoActual();
    // The same contact is not read again, but id 0 always repaints, so an empty list clears the
    // card.
    if (id == FMostrado && id != 0)
        return;
    FMostrado = id;
    FFicha.clear();
    try {
        if (id != 0)
            FFicha = FAlmacen.Leer(Libro(), id);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Mostrando ficha de Agenda."));
    }
    PintarFicha(Libro(), FFicha);
}

void TFAgenda::MostrarFoto(QLabel* destino, const QByteArray& jpeg, QPixmap* imagen) {
    *imagen = QPixmap();
    if (!jpeg.isEmpty())
        imagen->loadFromData(jpeg, "JPEG");
    const bool hay = !imagen->isNull();
    destino->setPixmap(
        hay ? imagen->scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : QPixmap());
    destino->setVisible(hay);
}

void TFAgenda::PintarFicha(TLibro libro, const TFicha& ficha) {
    const QString nombre = ficha.value(TablasLibro(libro).CampoNombre).toString();
    if (auto* t = findChild<QLabel*>(libro == TLibro::Personal ? QStringLiteral("EtiNombreFicha")
                                                               : QStringLiteral("EtiEmpresaFicha")))
        t->setText(nombre);
    for (const TCampo& c : Campos(libro)) {
        QWidget* w = Control(Ficha(c, libro));
        const QVariant v = ficha.value(QLatin1String(c.columna));
        if (c.tipo == TControl::Nota) {
            static_cast<TEditorRico*>(w)->CargarTextoORtf(v.toByteArray());
        } else if (c.tipo == TControl::Fecha) {
            const double f = v.toDouble();
            // Dates are stored as doubles, and 0 or below means no date. For a date, the age shown
            // comes from YearsOld.
            static_cast<QLabel*>(w)->setText(f > 0 ? FormatoFecha(f) : QString());
            // Only the personal card has EtiEdad, and only the personal book has a Fecha column.
            findChild<QLabel*>(QStringLiteral("EtiEdad"))
                ->setText(f > 0 ? QString::number(YearsOld(f)) + QStringLiteral(" años.")
                                : QString());
        } else {
            static_cast<QLabel*>(w)->setText(v.toString());
        }
    }
    if (libro == TLibro::Personal) {
        MostrarFoto(findChild<QLabel*>(QStringLiteral("IMG")),
                    ficha.value(QStringLiteral("FOTO")).toByteArray(), &FImagenFicha);
        // Saving the photo is possible only while the card shows one.
        ui->BotonGuardarImagen->setEnabled(!FImagenFicha.isNull());
    }
}

void TFAgenda::PintarEdicion(TLibro libro, const TFicha& ficha) {
    for (const TCampo& c : Campos(libro)) {
        QWidget* w = Control(Editor(c, libro));
        const QVariant v = ficha.value(QLatin1String(c.columna));
        switch (c.tipo) {
        case TControl::Nota:
            static_cast<TEditorRico*>(w)->CargarTextoORtf(v.toByteArray());
            break;
        case TControl::Fecha:
            static_cast<QLineEdit*>(w)->setText(v.toDouble() > 0 ? FormatoFecha(v.toDouble())
                                                                 : QString());
            break;
        case TControl::Pais: {
            auto* combo = static_cast<QComboBox*>(w);
            // The combo's data holds the stored PS code, so the lookup is by code and not by
            // country name.
            int i = combo->findData(v.toString());
            // A country the list lacks is kept as it is.
            if (i < 0) {
                // An unknown code is added with the code as both text and data, so LeerEdicion
                // stores it back unchanged.
                combo->addItem(v.toString(), v.toString());
                i = combo->count() - 1;
            }
            combo->setCurrentIndex(i);
            break;
        }
        case TControl::Organizacion:
            static_cast<QComboBox*>(w)->setCurrentText(v.toString());
            break;
        default:
            static_cast<QLineEdit*>(w)->setText(v.toString());
        }
    }
    if (libro == TLibro::Personal) {
        FFotoEditada = ficha.value(QStringLiteral("FOTO"));
        MostrarFoto(findChild<QLabel*>(QStringLiteral("IMG2")), FFotoEditada.toByteArray(),
                    &FImagenEdicion);
        findChild<QCheckBox*>(QStringLiteral("AgregarCumpleanos"))->setChecked(false);
    }
}

TFicha TFAgenda::LeerEdicion(TLibro libro) const {
    TFicha f;
    for (const TCampo& c : Campos(libro)) {
        QWidget* w = Control(Editor(c, libro));
        QVariant v;
        switch (c.tipo) {
        case TControl::Nota: {
            auto* nota = static_cast<TEditorRico*>(w);
            // A note with no visible text is stored as null, not as an empty RTF document.
            if (!nota->TextoPlano().trimmed().isEmpty())
                v = nota->Rtf();
            break;
        }
        case TControl::Fecha: {
            TDateTime fecha = 0;
            // Text that LeerFecha cannot read leaves FNAC null; Guardar then checks whether digits
            // were typed.
            if (LeerFecha(static_cast<QLineEdit*>(w)->text().trimmed(), fecha))
                v = fecha;
            break;
        }
        case TControl::Pais:
            // The empty first item gives an empty string, meaning no country.
            v = static_cast<QComboBox*>(w)->currentData().toString();
            break;
        case TControl::Organizacion:
            v = static_cast<QComboBox*>(w)->currentText().trimmed();
            break;
        default:
            v = static_cast<QLineEdit*>(w)->text();
        }
        f.insert(QLatin1String(c.columna), v);
    }
    // FOTO is not among the Campos. It travels in FFotoEditada, which the photo buttons change.
    if (libro == TLibro::Personal)
        f.insert(QStringLiteral("FOTO"), FFotoEditada);
    return f;
}

void TFAgenda::ModificarFicha() {
    // The card may be behind the list's current row, so it is refreshed before its name is
    // checked.
    if (ContactoActual() != FMostrado)
        MostrarFicha();
    // A contact with no current row, or with a blank display name, is not opened for editing.
    if (ContactoActual() == 0 ||
        FFicha.value(TablasLibro(Libro()).CampoNombre).toString().trimmed().isEmpty())
        return;
    ModoFicha = kModificar;
    EditarFicha();
}

void TFAgenda::EditarFicha() {
    ui->TABS->setEnabled(false);
    const TLibro libro = Libro();
    ui->NotebookAgenda->setCurrentIndex(libro == TLibro::Personal ? 1 : 3);
    // When adding, FEditado is 0 and the edit page is filled from an empty record.
    FEditado = ModoFicha == kModificar ? FMostrado : 0;
    PintarEdicion(libro, FEditado != 0 ? FFicha : TFicha());
    // The snapshot is read back from the widgets, so GuardarAlTerminarSesion compares like with
    // like, for example an organization already trimmed.
    FFichaSinCambios = LeerEdicion(libro);
    if (QWidget* foco = Control(libro == TLibro::Personal ? QStringLiteral("Nombre")
                                                          : QStringLiteral("OrganizacionEmpresa")))
        foco->setFocus();
}

void TFAgenda::CancelarEdicion() {
    ui->NotebookAgenda->setCurrentIndex(Libro() == TLibro::Personal ? 0 : 2);
    ui->TABS->setEnabled(true);
    ModoFicha.clear();
    FMostrado = -1;
    MostrarFicha();
}

// Returns true when accion returned. On an exception it logs, shows the message and returns false.
bool TFAgenda::Cambio(const QString& contexto, const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        Prompter().MostrarError(
            QStringLiteral(
                "No se ha podido completar la operación. Los datos no han cambiado.\r\n") +
                QString::fromUtf8(e.what()),
            this);
        return false;
    }
}

void TFAgenda::RefrescarIndice() {
    try {
        // Refresh re-reads the index after a change; FMostrado = -1 then forces the card to
        // repaint.
        IndiceActivo().Refresh();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo índice de Agenda."));
    }
    FMostrado = -1;
}

bool TFAgenda::Guardar(TLibro libro, QString* rechazado) {
    // Reports which field was rejected. An empty name means the store itself failed.
    const auto rechazar = [&](const QString& campo) {
        if (rechazado)
            *rechazado = campo;
        return false;
    };
    const bool personal = libro == TLibro::Personal;
    TFicha ficha = LeerEdicion(libro);
    // The names are trimmed in place, as they will be stored.
    const QList<QPair<QString, QString>> nombres =
        personal
            ? QList<QPair<QString, QString>>{{QStringLiteral("Apellidos"),
                                              QStringLiteral("APELLIDOS")},
                                             {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")}}
            : QList<QPair<QString, QString>>{
                  {QStringLiteral("OrganizacionEmpresa"), QStringLiteral("ORGANIZACION")}};
    // The trimmed names are written back into their editors, so the page shows what will be
    // stored.
    for (const auto& [control, columna] : nombres) {
        ficha[columna] = ficha.value(columna).toString().trimmed();
        if (auto* edit = qobject_cast<QLineEdit*>(Control(control)))
            edit->setText(ficha.value(columna).toString());
    }
    // Telephones as they will be stored; one that still does not fit is not cut.
    const TTablaDef& def = FAlmacen.Database().Tabla(TablasLibro(libro).Contactos);
    for (const TCampo& c : Campos(libro)) {
        const QString columna = QLatin1String(c.columna);
        const TColumnaDef* col = def.Columna(columna);
        if (!EsColumnaTelefono(columna) || !col)
            continue;
        auto* edit = qobject_cast<QLineEdit*>(Control(Editor(c, libro)));
        // TelefonoQueCabe may drop blanks and separators. A result still longer than the column
        // stops the save with a warning.
        const QString telefono = TelefonoQueCabe(ficha.value(columna).toString(), col->longitud);
        if (telefono.size() > col->longitud) {
            Prompter().Avisar(QStringLiteral("El teléfono %1 no cabe en su campo: admite %2 "
                                             "caracteres sin contar espacios ni separadores.")
                                  .arg(telefono)
                                  .arg(col->longitud),
                              this);
            if (edit)
                edit->setFocus();
            return rechazar(Etiqueta(c));
        }
        ficha[columna] = telefono;
        if (edit)
            edit->setText(telefono);
    }
    QString error = ErrorFicha(libro, ficha);
    // A birth date typed in part or out of the calendar is not dropped without a word.
    auto* fecha = findChild<QLineEdit*>(QStringLiteral("FechaNacimiento"));
    // A null FNAC with digits in the text means a date typed in part or invalid. This is checked
    // only when ErrorFicha found nothing, so that message comes first.
    if (error.isEmpty() && personal && ficha.value(QStringLiteral("FNAC")).isNull() &&
        fecha->text().contains(QRegularExpression(QStringLiteral("\\d")))) {
        Prompter().Avisar(QStringLiteral("La fecha de nacimiento no es válida."), this);
        fecha->setFocus();
        return rechazar(QStringLiteral("Fecha de nacimiento"));
    }
    if (!error.isEmpty()) {
        Prompter().Avisar(error, this);
        if (QWidget* foco = Control(personal ? QStringLiteral("Apellidos")
                                             : QStringLiteral("OrganizacionEmpresa")))
            foco->setFocus();
        return rechazar(personal ? QStringLiteral("Nombre") : QStringLiteral("Organización"));
    }
    // A personal contact goes into the active group, and a company into the group the combo shows.
    const QString grupo = personal ? GrupoActivo : ui->ListaGrupos->currentText().trimmed();
    const bool cumple =
        personal && findChild<QCheckBox*>(QStringLiteral("AgregarCumpleanos"))->isChecked();
    qint64 id = 0;
    // The id of the saved contact is kept so the list can move to it afterwards.
    if (!Cambio(QStringLiteral("Grabando registro de Agenda."),
                [&] { id = FAlmacen.Guardar(libro, FEditado, ficha, grupo, cumple); }))
        return rechazar(QString());
    const QString nombre =
        personal ? ComponerNombreApellidos(ficha.value("APELLIDOS").toString().trimmed(),
                                           ficha.value("NOMBRE").toString().trimmed())
                 : ficha.value("ORGANIZACION").toString().trimmed();
    // The letter of the saved name becomes the filter letter, so the new row is in the list shown.
    LetraActiva = QString(LetraIndice(nombre));
    ModoFicha.clear();
    ui->NotebookAgenda->setCurrentIndex(personal ? 0 : 2);
    ui->TABS->setEnabled(true);
    // The index is refreshed before the letters and the filter are rebuilt, so a new first letter
    // gets its button enabled.
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
    // The saved contact becomes the list's current row and the card shows it.
    if (IndiceActivo().Locate(QStringLiteral("IDAgenda"), id))
        (personal ? DSAGIndicePer : DSAGIndiceEmp).AvisarCambioDatos();
    QStringList direcciones;
    // A company has no EMAIL2 or EMAILTRABAJO key, so those values read as empty strings and raise
    // no warning.
    for (const char* c : {"EMAIL", "EMAIL2", "EMAILTRABAJO"})
        direcciones << ficha.value(QLatin1String(c)).toString();
    const QString aviso = AvisoDireccionesNoAscii(direcciones);
    if (!aviso.isEmpty())
        Prompter().Avisar(aviso, this);
    return true;
}

void TFAgenda::BotonAceptarPersonalClick() {
    Guardar(TLibro::Personal);
}

void TFAgenda::BotonAceptarEmpresasClick() {
    Guardar(TLibro::Empresas);
}

void TFAgenda::GuardarAlTerminarSesion() {
    // The edit page is up only while a contact is added or modified.
    if (ModoFicha.isEmpty() || ui->TABS->isEnabled() || LeerEdicion(Libro()) == FFichaSinCambios)
        return;
    QString campo;
    if (!Guardar(Libro(), &campo))
        RegistrarEdicionDescartada(QStringLiteral("Agenda"), campo);
}

void TFAgenda::BorrarElementoClick() {
    // A disabled name list, or an edit under way, means nothing can be deleted.
    if (!ui->Arbol->isEnabled() || !ModoFicha.isEmpty())
        return;
    const qint64 id = ContactoActual();
    if (id == 0)
        return;
    // The name asked about is the index row's display text.
    const QString nombre = IndiceActivo().FieldByName(QStringLiteral("Indice")).AsString();
    // false makes No the default answer.
    if (!Prompter().Preguntar(QStringLiteral("¿Desea borrar el registro\r\n\n") + nombre +
                                  QStringLiteral("?"),
                              false, this))
        return;
    if (!Cambio(QStringLiteral("Borrando registro de Agenda."),
                [&] { FAlmacen.Borrar(Libro(), id); }))
        return;
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
}

void TFAgenda::LlamarNumeroTelefono(QObject* sender) {
    TLibro libro = TLibro::Personal;
    const TCampo* c = CampoDeLlamada(sender->property(kTag).toInt(), libro);
    // Only the dial buttons of the book shown act, and they dial the number of the contact on the
    // card, from FFicha.
    if (c == nullptr || libro != Libro())
        return;
    const QString numero = FFicha.value(QLatin1String(c->columna)).toString().trimmed();
    if (!numero.isEmpty())
        Llamar(numero);
}

void TFAgenda::ModificarGrupo1Click() {
    if (!ModoFicha.isEmpty())
        return;
    const qint64 id = ContactoActual();
    if (id == 0)
        return;
    const QString viejo = FFicha.value(QStringLiteral("GRUPO")).toString();
    QStringList grupos;
    // The groups offered are those of the combo, without "_TODOS".
    for (int i = 0; i < ui->ListaGrupos->count(); ++i)
        if (ui->ListaGrupos->itemText(i) != GrupoTodos)
            grupos << ui->ListaGrupos->itemText(i);
    QString nuevo = viejo;
    if (!Prompter().ElegirValor(QStringLiteral("Modificar Grupo."),
                                QStringLiteral("Nombre del Grupo:"), grupos, nuevo, this) ||
        nuevo.isEmpty() || nuevo == viejo)
        return;
    if (!Cambio(QStringLiteral("Modificando grupo del registro de Agenda."),
                [&] { FAlmacen.MoverAGrupo(Libro(), id, nuevo); }))
        return;
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
}

void TFAgenda::OpcBorrarElementosGrupoClick() {
    // Only a specific group can be emptied, never "_TODOS".
    if (GrupoActivo == GrupoTodos || !ModoFicha.isEmpty())
        return;
    const QString g = GrupoActivo;
    int n = 0;
    try {
        n = FAlmacen.ContactosEnGrupo(Libro(), g);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contando registros del grupo."));
    }
    if (n == 0)
        return;
    // Many contacts go at once: asked first, and No unless the user says otherwise.
    if (!Prompter().Preguntar(
            QStringLiteral("¿Desea borrar los %1 registros del grupo \"%2\"?").arg(n).arg(g), false,
            this))
        return;
    // The bar goes from 0 to 5 and jumps to 5 only when the deletion succeeded.
    ui->Barra->setMaximum(5);
    if (!Cambio(QStringLiteral("Borrando los registros del grupo."),
                [&] { FAlmacen.BorrarElementosGrupo(Libro(), g); }))
        return;
    ui->Barra->setValue(5);
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
}

void TFAgenda::TABSChange() {
    // Switching tabs copies the current groups into the list of the page shown.
    if (!ui->Arbol->isEnabled())
        return;
    QWidget* pagina = ui->TABS->currentWidget();
    QStringList grupos;
    for (int i = 0; i < ui->ListaGrupos->count(); ++i)
        grupos << ui->ListaGrupos->itemText(i);
    if (pagina == ui->TABInformes) {
        ui->ListaGrupos2->clear();
        ui->ListaGrupos2->addItems(grupos);
    } else if (pagina == ui->TABGrupos) {
        ui->ListaGrupos3->clear();
        ui->ListaGrupos3->addItems(grupos);
        // The buttons are recomputed for the refilled list, which has no selection, so they end up
        // disabled.
        ListaGrupos3ListBoxClick();
    }
}

void TFAgenda::ListaGrupos3ListBoxClick() {
    const QListWidgetItem* item = ui->ListaGrupos3->currentItem();
    // Only a selected group that is not fixed can be renamed or deleted.
    const bool editable = item && item->isSelected() && !EsGrupoFijo(item->text());
    ui->BotonModificarGrupo->setEnabled(editable);
    ui->BotonBorrarGrupo->setEnabled(editable);
}

void TFAgenda::BotonAnadirGrupoClick() {
    // Setting ModoFicha tells GrabarGrupo this is an addition, and blocks the contact commands
    // while the dialog is open.
    ModoFicha = kAnadir;
    QString respuesta;
    if (Prompter().PedirTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre del grupo:"),
                              respuesta, false, this))
        GrabarGrupo(respuesta);
    ModoFicha.clear();
}

void TFAgenda::BotonModificarGrupoClick() {
    if (!ui->BotonModificarGrupo->isEnabled() || !ui->ListaGrupos3->currentItem())
        return;
    GrupoEditado = ui->ListaGrupos3->currentItem()->text().trimmed();
    ModoFicha = kModificar;
    QString respuesta = GrupoEditado;
    if (Prompter().PedirTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre del grupo:"),
                              respuesta, false, this))
        GrabarGrupo(respuesta);
    ModoFicha.clear();
}

void TFAgenda::GrabarGrupo(const QString& respuesta) {
    const QString n = respuesta.trimmed();
    // An empty name, or one already listed (exact, case-sensitive match), is dropped without a
    // message.
    if (n.isEmpty() || !ui->ListaGrupos3->findItems(n, Qt::MatchExactly).isEmpty())
        return;
    const QString error = FAlmacen.ErrorNombreGrupo(Libro(), n);
    if (!error.isEmpty()) {
        Prompter().Avisar(error, this);
        return;
    }
    if (ModoFicha == kModificar) {
        if (!Cambio(QStringLiteral("Modificando grupo de Agenda."),
                    [&] { FAlmacen.RenombrarGrupo(Libro(), GrupoEditado, n); }))
            return;
        // The renamed group's old item is removed, and the new name is added at the end below.
        delete ui->ListaGrupos3->takeItem(ui->ListaGrupos3->currentRow());
        if (GrupoActivo == GrupoEditado)
            GrupoActivo = n;
    } else {
        if (!Cambio(QStringLiteral("Añadiendo grupo de Agenda."),
                    [&] { FAlmacen.AnadirGrupo(Libro(), n); }))
            return;
    }
    ui->ListaGrupos3->addItem(n);
    // The book's group combo is rebuilt from this list, keeping the active group.
    CopiarGruposALista();
    RefrescarIndice();
    AplicarFiltro();
}

void TFAgenda::CopiarGruposALista() {
    const QSignalBlocker cargando(ui->ListaGrupos);
    const QString activo = GrupoActivo;
    ui->ListaGrupos->clear();
    for (int i = 0; i < ui->ListaGrupos3->count(); ++i)
        ui->ListaGrupos->addItem(ui->ListaGrupos3->item(i)->text());
    ui->ListaGrupos->setCurrentText(activo);
}

void TFAgenda::BotonEliminarGrupoClick() {
    if (!ui->BotonBorrarGrupo->isEnabled() || !ui->ListaGrupos3->currentItem())
        return;
    const QString g = ui->ListaGrupos3->currentItem()->text();
    ui->Barra->setMaximum(5);
    int n = 0;
    try {
        n = FAlmacen.ContactosEnGrupo(Libro(), g);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contando registros del grupo."));
    }
    // Confirmation is asked only when the group holds contacts, and its contacts go with it.
    if (n > 0 && !Prompter().Preguntar(QStringLiteral("El grupo \"") + g +
                                           QStringLiteral("\" contiene registros en la base") +
                                           QStringLiteral(" de datos.") + QStringLiteral("\r\n\n") +
                                           QStringLiteral("¿Desea borrar el grupo y") +
                                           QStringLiteral(" sus registros?."),
                                       false, this))
        return;
    if (!Cambio(QStringLiteral("Eliminando grupo de Agenda."),
                [&] { FAlmacen.BorrarGrupo(Libro(), g); }))
        return;
    ui->Barra->setValue(ui->Barra->maximum());
    delete ui->ListaGrupos3->takeItem(ui->ListaGrupos3->currentRow());
    // Deleting the active group falls back to every group.
    if (GrupoActivo == g)
        GrupoActivo = GrupoTodos;
    CopiarGruposALista();
    ListaGrupos3ListBoxClick();
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
}

void TFAgenda::PngSkinSpeedButton1Click() {
    if (auto* f = findChild<QLineEdit*>(QStringLiteral("FechaNacimiento")))
        f->clear();
}

void TFAgenda::AbrirVisor(const QPixmap& imagen, const QString& nombre) {
    if (imagen.isNull())
        return;
    AbrirVerImagen(this, imagen, nombre);
}

bool TFAgenda::eventFilter(QObject* o, QEvent* e) {
    // Installed on the photo labels. A mouse release on any object with a Tag is handled as a
    // click and consumed.
    if (e->type() == QEvent::MouseButtonRelease && o->property(kTag).isValid()) {
        OpcionesMenu(o);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFAgenda::OpcionesMenu(QObject* sender) {
    // A disabled name list marks the window as busy, and most cases then do nothing.
    const bool libre = ui->Arbol->isEnabled();
    const int tag = sender->property(kTag).toInt();
    switch (tag) {
    case 0:
    case 1:
        if (!libre || !ModoFicha.isEmpty())
            return;
        AgendaActiva = tag == 0 ? kPersonal : kEmpresas;
        ui->TABS->setCurrentWidget(ui->TABAgenda);
        CambiarAgenda();
        break;
    case 2:
    case 3:
        if (!libre || !ModoFicha.isEmpty())
            return;
        ui->TABS->setCurrentWidget(ui->TABAgenda);
        if (tag == 2) {
            ModoFicha = kAnadir;
            EditarFicha();
        } else {
            ModificarFicha();
        }
        break;
    case 4:
        ui->TABS->setCurrentWidget(ui->TABBuscar);
        break;
    case 5:
        // A letter button that is disabled because no contact starts with its letter is ignored.
        if (!libre || !static_cast<QWidget*>(sender)->isEnabled())
            return;
        LetraActiva = sender->property(kLetra).toString();
        AplicarFiltro();
        break;
    case 6:
        ui->TABS->setCurrentWidget(ui->TABInformes);
        break;
    case 7:
        if (!libre)
            return;
        // A connection check supplied from outside takes the place of ConexionInternet.
        if (ComprobarConexion ? ComprobarConexion() : ConexionInternet()) {
            TFListaCorreo ventana(FAlmacen.Database(), AgendaActiva, GrupoActivo, this);
            ventana.exec();
        } else {
            Prompter().Informar(MsgSinConexion, this);
        }
        break;
    case 8:
        if (libre && ModoFicha.isEmpty() && Libro() == TLibro::Personal)
            ImportarLibretaClick();
        break;
    case 9:
        if (!libre)
            return;
        // The group text is set back under a signal blocker, so this case does not run itself
        // again.
        GrupoActivo = ui->ListaGrupos->currentText().trimmed();
        {
            const QSignalBlocker cargando(ui->ListaGrupos);
            ui->ListaGrupos->setCurrentText(GrupoActivo);
        }
        ActivarBotonesLetras();
        AplicarFiltro();
        break;
    case 10:
        ui->TABS->setCurrentWidget(ui->TABGrupos);
        break;
    case 11: {
        // The photo saved is the one on the card, not the one being edited.
        const QByteArray jpeg = FFicha.value(QStringLiteral("FOTO")).toByteArray();
        if (!libre || jpeg.isEmpty())
            return;
        const QString ruta =
            Prompter().FicheroGuardar(QStringLiteral("Guardar fichero"),
                                      FFicha.value(QStringLiteral("NOMAPEL"))
                                              .toString()
                                              .replace(QLatin1Char('/'), QLatin1Char('-')) +
                                          QStringLiteral(".jpg"),
                                      kFiltroJpeg, this);
        QString error;
        if (!ruta.isEmpty() && !GuardarFicheroAtomico(ruta, jpeg, &error))
            Prompter().MostrarError(QStringLiteral("No se pudo guardar la imagen en ") + ruta +
                                        QStringLiteral("."),
                                    this);
        break;
    }
    case 12:
        MostrarFicha();
        break;
    case 13:
        CancelarEdicion();
        break;
    case 14:
        AbrirVisor(FImagenFicha, FFicha.value(QStringLiteral("NOMAPEL")).toString());
        break;
    case 15: {
        // The person being edited, not the card shown before the edit began.
        const TFicha f = LeerEdicion(TLibro::Personal);
        AbrirVisor(FImagenEdicion, ComponerNombreApellidos(
                                       f.value(QStringLiteral("APELLIDOS")).toString().trimmed(),
                                       f.value(QStringLiteral("NOMBRE")).toString().trimmed()));
        break;
    }
    case 16: {
        const QString ruta =
            Prompter().FicheroAbrir(QStringLiteral("Abrir Imagen"), QString(), kFiltroJpeg, this);
        if (ruta.isEmpty())
            return;
        QFile f(ruta);
        QByteArray datos;
        if (f.open(QIODevice::ReadOnly))
            datos = f.readAll();
        QPixmap prueba;
        // An empty or unreadable file is refused before it can replace FFotoEditada.
        if (datos.isEmpty() || !prueba.loadFromData(datos, "JPEG")) {
            Prompter().Avisar(QStringLiteral("El fichero no es una imagen JPEG válida:\r\n") + ruta,
                              this);
            return;
        }
        FFotoEditada = datos;
        MostrarFoto(findChild<QLabel*>(QStringLiteral("IMG2")), datos, &FImagenEdicion);
        break;
    }
    case 17:
        // A null variant clears the photo when the contact is saved.
        FFotoEditada = QVariant();
        MostrarFoto(findChild<QLabel*>(QStringLiteral("IMG2")), {}, &FImagenEdicion);
        break;
    case 18:
    case 19:
    case 20: {
        auto* nota = findChild<TEditorRico*>(
            QLatin1String(kNotas[qBound(0, ui->NotebookAgenda->currentIndex(), 3)]));
        if (!nota)
            return;
        if (tag == 18)
            nota->copy();
        else if (tag == 19)
            nota->cut();
        else
            nota->paste();
        break;
    }
    default:
        break;
    }
}

// ---- search page

void TFAgenda::CrearBusqueda() {
    const struct {
        TLibro libro;
        QGroupBox* radio;
        QComboBox* texto;
    } paginas[] = {{TLibro::Personal, ui->RadioPersonal, ui->TextoABuscar},
                   {TLibro::Empresas, ui->RadioEmpresas, ui->TextoEmpresas}};
    for (const auto& p : paginas) {
        // Each search option gets a radio button. Its position n is the column number that Buscar
        // passes on.
        const QStringList opciones = OpcionesBusqueda(p.libro);
        for (int n = 0; n < opciones.size(); ++n) {
            auto* r = new QRadioButton(opciones.at(n), p.radio);
            r->setObjectName(p.radio->objectName() + QString::number(n));
            r->setChecked(n == 0);
            p.radio->layout()->addWidget(r);
        }
        p.texto->lineEdit()->setMaxLength(100);
        try {
            QStringList textos = BusquedasAgenda(FAlmacen.Database(), p.libro);
            // The stored searches are reversed before they fill the combo.
            std::reverse(textos.begin(), textos.end());
            p.texto->addItems(textos);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando búsquedas de Agenda."));
        }
        p.texto->setCurrentText(QString());
    }
}

void TFAgenda::Buscar(TLibro libro) {
    const bool personal = libro == TLibro::Personal;
    QComboBox* combo = personal ? ui->TextoABuscar : ui->TextoEmpresas;
    QGroupBox* radio = personal ? ui->RadioPersonal : ui->RadioEmpresas;
    QListWidget* lista = personal ? ui->ListaEncontrados : ui->ListaEmpresas;
    TBusquedaAgenda b;
    b.Libro = libro;
    b.Texto = combo->currentText();
    b.Detener = (personal ? ui->DetBusPersonal : ui->DetBusEmpresas)->isChecked();
    const QList<QRadioButton*> opciones = radio->findChildren<QRadioButton*>();
    // The last checked button wins; the radio buttons are meant to have only one checked.
    for (int n = 0; n < opciones.size(); ++n)
        if (opciones.at(n)->isChecked())
            b.Columna = n;
    if (!BusquedaValida(libro, b.Texto))
        return;
    lista->clear();
    ui->Barra->setValue(0);
    QStringList lineas;
    try {
        lineas = BuscarContactos(FAlmacen.Database(), b, [this](int n, int total) {
            // The bar is at most 200 pixels wide: asking it to redraw for every contact (it
            // measures itself each time) cost more than the walk on a large book.
            if (n != total && n % std::max(1, total / 256) != 0)
                return;
            ui->Barra->setMaximum(total);
            ui->Barra->setValue(n);
        });
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando en Agenda."));
    }
    ui->Barra->setValue(ui->Barra->maximum());
    // A sorted list takes added rows one at a time, each compared with the rows in place as
    // text for the eye: tens of thousands of hits took half a second. Sorted here by the keys
    // of that same comparison, one per row, they go in at once, in the list's own order (rows
    // that compare equal newest first, as the list puts them).
    std::reverse(lineas.begin(), lineas.end());
    const QCollator comparar;
    std::vector<std::pair<QCollatorSortKey, qsizetype>> claves;
    claves.reserve(static_cast<std::size_t>(lineas.size()));
    for (qsizetype i = 0; i < lineas.size(); ++i)
        claves.emplace_back(comparar.sortKey(lineas[i]), i);
    // stable_sort keeps the reversed order among equal keys, which puts the rows that compare
    // equal newest first.
    std::stable_sort(claves.begin(), claves.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList ordenadas;
    ordenadas.reserve(lineas.size());
    for (const auto& c : claves)
        ordenadas << lineas[c.second];
    lista->setSortingEnabled(false);
    lista->addItems(ordenadas);
    lista->setSortingEnabled(true);
    if (lista->count() > 0) {
        // The last row, the bottom of the sorted list, becomes current.
        lista->setCurrentRow(lista->count() - 1);
        lista->setFocus();
    }
    ui->PanelResultado->setText(QStringLiteral(" %1 Registros encontrados.").arg(lista->count()));
    try {
        RecordarBusquedaAgenda(FAlmacen.Database(), libro, b.Texto);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Guardando búsqueda de Agenda."));
    }
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    // The combo is rebuilt through BusquedasConPrimera, with this search as item 0, under a signal
    // blocker.
    combo->addItems(BusquedasConPrimera(items, b.Texto));
    combo->setCurrentIndex(0);
}

void TFAgenda::BotonIniciarBusquedaClick() {
    Buscar(TLibro::Personal);
}

void TFAgenda::BotonBusquedaClick() {
    Buscar(TLibro::Empresas);
}

void TFAgenda::IrAEncontrado(TLibro libro) {
    QListWidget* lista = libro == TLibro::Personal ? ui->ListaEncontrados : ui->ListaEmpresas;
    const QListWidgetItem* item = lista->currentItem();
    // Nothing happens without a selected hit, or while an edit is under way.
    if (!item || !item->isSelected() || !ModoFicha.isEmpty())
        return;
    QString nombre;
    QString grupo;
    LeerLineaEncontrada(item->text(), nombre, grupo);
    // A hit of the other book shows that book first.
    if (libro != Libro()) {
        AgendaActiva = libro == TLibro::Personal ? kPersonal : kEmpresas;
        CambiarAgenda();
    }
    {
        const QSignalBlocker cargando(ui->ListaGrupos);
        ui->ListaGrupos->setCurrentText(grupo);
    }
    GrupoActivo = grupo;
    const QChar letra = LetraIndice(nombre);
    // When LetraIndice finds no index letter, the first character of the name, upper-cased, is
    // used instead.
    LetraActiva = letra.isNull() ? nombre.left(1).toUpper() : QString(letra);
    ActivarBotonesLetras();
    AplicarFiltro();
    TVDBTable& t = IndiceActivo();
    try {
        // The first row whose display text starts with the name, ignoring case, becomes current;
        // with no match the list goes back to its first row.
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("Indice"))
                    .AsString()
                    .startsWith(nombre, Qt::CaseInsensitive))
                break;
        if (t.Eof())
            t.First();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando en Agenda."));
    }
    (libro == TLibro::Personal ? DSAGIndicePer : DSAGIndiceEmp).AvisarCambioDatos();
    MostrarFicha();
}

void TFAgenda::ListaEncontradosClick() {
    IrAEncontrado(TLibro::Personal);
}

void TFAgenda::ListaEmpresasClick() {
    IrAEncontrado(TLibro::Empresas);
}

// ---- report page

void TFAgenda::InformeFichaClick() {
    ui->Label1->setEnabled(false);
    ui->ListaGrupos2->setEnabled(false);
}

void TFAgenda::InformeGruposClick() {
    ui->Label1->setEnabled(true);
    ui->ListaGrupos2->setEnabled(true);
}

void TFAgenda::BotonPrevisualizarClick() {
    TPeticionInformeAgenda p;
    p.Libro = Libro();
    p.Pie = PieCompleto;
    p.Grupo = ui->ListaGrupos2->currentText().trimmed();
    if (ui->InformeFicha->isChecked()) {
        p.Tipo = TTipoInformeAgenda::FichaActiva;
        // The card is brought up to date first, so the name matches the contact selected in the
        // list.
        MostrarFicha();
        p.Nombre = FFicha.value(TablasLibro(p.Libro).CampoNombre).toString().trimmed();
        if (p.Nombre.isEmpty())
            return;
    } else {
        p.Tipo = ui->InformeFichaGrupos->isChecked() ? TTipoInformeAgenda::FichasGrupo
                 : ui->InformeSimple->isChecked()    ? TTipoInformeAgenda::Simple
                                                     : TTipoInformeAgenda::Extendido;
        // With no group chosen, no group report is made.
        if (p.Grupo.isEmpty())
            return;
    }
    TInformePreparado informe;
    // Cambio catches every std::exception, so the wait cursor is restored even when the report
    // fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool hecho = Cambio(QStringLiteral("Imprimiendo Agenda."), [&] {
        informe = PrepararInformeAgenda(FAlmacen.Database(), p, DirDatos);
    });
    QApplication::restoreOverrideCursor();
    if (hecho)
        PrevisualizarInforme(informe, this);
}

// ---- mail-list import

void TFAgenda::OpcImportarListaCorreosSimpleClick() {
    if (!ui->Arbol->isEnabled() || !ModoFicha.isEmpty())
        return;
    const QString ruta = Prompter().FicheroAbrir(QStringLiteral("Abrir archivo"), QString(),
                                                 QStringLiteral("Ficheros (*.txt *.csv)"), this);
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter().Avisar(QStringLiteral("No se pudo abrir el archivo:\r\n") + ruta, this);
        return;
    }
    const QStringList lineas =
        DecodificarTexto(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The maximum is at least 1, so an empty file still gives a valid bar.
    ui->Barra->setMaximum(qMax(1, int(lineas.size())));
    ui->Barra->setValue(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TResumenImportacion resumen;
    const bool hecho = Cambio(QStringLiteral("Importando lista de correos."), [&] {
        resumen = ImportarListaCorreos(
            FAlmacen, Libro(), GrupoActivo, lineas, [this](int n, int) { ui->Barra->setValue(n); },
            ruta.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive));
    });
    QApplication::restoreOverrideCursor();
    // The list is refreshed even after a failed import, because rows saved before the failure
    // stay.
    ui->Barra->setValue(ui->Barra->maximum());
    RefrescarIndice();
    ActivarBotonesLetras();
    AplicarFiltro();
    if (hecho)
        Prompter().Informar(resumen.Texto(), this);
}

// ---- address-book import

void TFAgenda::ImportarLibretaClick() {
    TFImportar dialogo(FAlmacen, QString(), nullptr, this);
    // No address book chosen: nothing to show.
    if (dialogo.Address.fileName.isEmpty())
        return;
    dialogo.exec();
    // Groups are reloaded only when something was imported, because an import may bring new
    // groups.
    if (dialogo.Importados > 0) {
        CargarGrupos();
        RefrescarIndice();
    }
    ActivarBotonesLetras();
    AplicarFiltro();
}

void AbrirAgenda(QWidget* padre) {
    TBasesDatos* bd = FZentilo ? FZentilo->BasesDatos() : nullptr;
    // Both missing services and a closed user database give the same error.
    if (bd == nullptr || !bd->BDUS.Connected()) {
        Prompter().MostrarError(QStringLiteral("La base de datos no está abierta."), padre);
        return;
    }
    TFAgenda ventana(bd->BDUS, &bd->BCA, padre);
    // FAgenda points at the window on the stack only for the time of exec.
    FAgenda = &ventana;
    ventana.exec();
    FAgenda = nullptr;
}

void RegistrarAgenda(TAbridorModulos& abridores) {
    // Registers AbrirAgenda as the opener of the contacts module.
    abridores.Agenda = AbrirAgenda;
}
