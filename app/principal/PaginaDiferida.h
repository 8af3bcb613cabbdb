// A page of the main window's notebook whose form is built the first time it is shown or asked
// for: start-up creates and styles only the widgets of the first frame.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class TPaginaDiferida : public QWidget {
    Q_OBJECT
public:
    // nombre: the form's own name, which the page carries before it is built.
    TPaginaDiferida(const char* nombre, QWidget* parent);

    // Builds the form now, if not built yet, and runs what was waiting for it.
    void Construir();
    bool Construida() const { return construida_; }
    // Runs accion now when the form exists, else right after it is built. A pending action with
    // the same clave is replaced, as a later filling overwrites an earlier one.
    void AlConstruir(std::function<void()> accion, const char* clave = nullptr);

    void setVisible(bool visible) override;

signals:
    // The form exists: its controls can be found by name.
    void FormularioCreado();

protected:
    // setupUi and the connections of the page's own controls.
    virtual void CrearFormulario() = 0;

private:
    bool construida_ = false;
    std::vector<std::pair<const char*, std::function<void()>>> pendientes_;
};
