#pragma once

// The service on the "large" data set with the client pointed at it and signed in as the
// holders' manager (responsable), and the holders page
// shown offscreen, its search window set to the holders of every faculty, type and state of
// 2024, as a worker sets it before "Aceptar". The application object must exist.
#include "ServerFixture.h"
#include "backend/Settings.h"
#include "backend/Transport.h"
#include "support/SignIn.h"
#include "folders/TFormBuscarFacultadTipoGestion.h"
#include "payroll/TabSheetBecarios.h"
#include "payroll/TabSheetGestionador.h"
#include "rows/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include <cstdlib>

// Before the application object: the platform offscreen, and the service the build made
// (unless the environment names others).
inline void offscreenWithBuiltService()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELUNDA_SERVER", VELUNDA_SERVER_PATH, 0);
}

struct LargeDataSet {
    ServerFixture server{"large"};
    LargeDataSet()
    {
        initTransport();
        settings().serverBaseUrl = QString::fromStdString(server.baseUrl());
        signIn(QStringLiteral("responsable"));
    }
};

struct EveryFacultySearch {
    LargeDataSet service;
    TabSheetGestionador& page = payrollPage();
    TabSheetBecarios& holders = holdersPage();
    TFormBuscarFacultadTipoGestion& search = FormBuscarFacultadTipoGestion();
    DataGrid* grid = nullptr;

    EveryFacultySearch()
    {
        using namespace Qt::StringLiterals;
        page.resize(1280, 800);
        page.findChild<QStackedWidget*>(u"PageControl2"_s)->setCurrentIndex(0);
        page.show();
        grid = page.findChild<DataGrid*>(u"DBGrid4"_s);
        search.setHoldersTarget(&holders.MemDatasetBecarios());
        search.Estado = 2;
        search.findChild<QComboBox*>(u"ComboBoxFacultad"_s)->setCurrentText(u"%"_s);
        search.findChild<QComboBox*>(u"ComboBoxTipo"_s)->setCurrentText(u"%"_s);
        search.findChild<QLineEdit*>(u"EditGestion"_s)->setText(u"2024"_s);
    }
};
