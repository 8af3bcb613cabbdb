// A window's control by its objectName; the test fails at once when it is missing.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

template <typename T> T* Control(QWidget& ventana, const char* nombre) {
    T* c = ventana.findChild<T*>(QLatin1String(nombre));
    if (!c) {
        ADD_FAILURE() << "sin control " << nombre;
        throw std::runtime_error(nombre);
    }
    return c;
}
