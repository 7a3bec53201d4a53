// The administration windows (users, roles and their assignment, announcements) driven as
// a user drives them: against a private reference service with the "test" data set, or a
// capture server for the exact bytes of each command and for answers the service never gives.

#include "admin/TFormAdministracion.h"
#include "admin/TFormDetalleComunicado.h"
#include "admin/TFormDetalleRol.h"
#include "admin/TFormDetalleRolUsuario.h"
#include "admin/TFormDetalleUsuario.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/TemporalCopy.h"
#include "backend/Transport.h"
#include "backend/TransportError.h"
#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "server_fixture/ServerFixture.h"
#include "support/CaptureServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceTest.h"
#include "support/Widgets.h"
#include "support/SignIn.h"
#include "ui/Application.h"
#include "ui/FailureWays.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Types text into a box key by key, as a keyboard with these characters would (QTest's own
// key clicks know only ASCII).
void type(QWidget* box, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(box, &release);
    }
}

const QString kProcesado = u"Los datos se procesaron exitosamente"_s;
const QString kEliminado = u"El registro seleccionado fue eliminado exitosamente!!!!!!!!"_s;
const QString kAnyText = u"*"_s;   // a failure's own text, whatever it says

int rowOf(const RowSet& rows, const QString& column, const QString& value)
{
    const int c = rows.columnIndex(column);
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.text(r, c) == value)
            return r;
    return -1;
}

void select(RowSet& rows, const QString& column, const QString& value)
{
    const int row = rowOf(rows, column, value);
    ASSERT_GE(row, 0) << column.toStdString() << "=" << value.toStdString();
    rows.setCurrentRow(row);
}

QString cell(const RowSet& rows, const QString& column, const QString& value, const QString& wanted)
{
    const int row = rowOf(rows, column, value);
    return row < 0 ? u"(absent)"_s : rows.text(row, rows.columnIndex(wanted));
}

QByteArray bodyOf(const QByteArray& request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

QByteArray pathOf(const QByteArray& request)
{
    return request.split(' ').value(1);
}

void expectMessages(const ScriptedDialogs& dialogs, const QStringList& expected)
{
    const QStringList shown = dialogs.messages();
    ASSERT_EQ(shown.size(), expected.size()) << shown.join(u'|').toStdString();
    for (int i = 0; i < shown.size(); ++i) {
        if (expected[i] == kAnyText)
            EXPECT_FALSE(shown[i].isEmpty());
        else
            EXPECT_EQ(shown[i], expected[i]);
    }
}

class Captured : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTransport();
        settings().serverBaseUrl = capture.baseUrl();
    }
    void answer(const QByteArray& body) { capture.reply(CaptureServer::response("200 OK", body)); }

    CaptureServer capture;
    ScriptedDialogs dialogs;
    FreshWindows windows;
};

const QByteArray kUsers = R"([{"idUsuario":"1","nombreCompletoUsuario":"ANA","ciUsuario":"1","celularUsuario":"7",)"
                          R"("correoElectronicoUsuario":"a@x.bo","nombreUsuario":"ana","estado":"ACTIVO",)"
                          R"("contrasenaUsuario":"secreta"},)"
                          R"({"idUsuario":"2","nombreCompletoUsuario":"BETO","ciUsuario":"2","estado":"ACTIVO"}])";

// Each list over the answers a service may give: which rows stay and what is said.
TEST_F(Captured, ListLoadersOverTheAnswers)
{
    struct List {
        const char* name;
        QByteArray full;                   // an answer of two rows, loaded first
        std::function<void()> load;
        RowSet* rows;
        // after "negativo", "" , "[]", a text that is no JSON: rows left and message
        int rowsAfter[4];
        QString message[4];
    };
    const QString sinDatos = u"No se tienen datos de la consulta!!!"_s;
    const QString noSeTiene = u"No se tiene datos!!"_s;
    List lists[] = {
        {"users", kUsers, [] { CargarDetalleUsuario(); }, &FormDetalleUsuario().MemDataset1,
         {2, 2, 2, 2}, {sinDatos, sinDatos, {}, kAnyText}},
        {"roles", R"([{"idRol":"3","rol":"CAJA"},{"idRol":"4","rol":"COMEDOR"}])", [] { CargarDetalleRol(); },
         &FormDetalleRol().MemDataset1, {2, 2, 0, 2}, {{}, {}, {}, kAnyText}},
        {"assignments", R"([{"idUsuarioRol":"15","rol":"CAJA","estado":"ACTIVO"},{"idUsuarioRol":"16","rol":"X"}])",
         [] { CargarDetalleRolUsuario(); }, &FormDetalleRolUsuario().MemDataset1, {0, 0, 0, 0},
         {{}, {}, {}, kAnyText}},
        {"announcements", R"([{"idComunicado":1,"tituloComunicado":"A","idUsuario":6},{"idComunicado":2}])",
         [] { CargarDetalleComunicado(); }, &FormDetalleComunicado().MemDataset1, {2, 2, 0, 2},
         {noSeTiene, noSeTiene, {}, noSeTiene}},
    };
    // The assignments are those of the current user of the user window.
    answer(kUsers);
    CargarDetalleUsuario();
    const QByteArray answers[] = {"negativo", "", "[]", "<html>error</html>"};
    for (List& list : lists) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(list.name) + " after \"" + answers[i].toStdString() + "\"");
            answer(list.full);
            list.load();
            ASSERT_EQ(list.rows->rowCount(), 2);
            EXPECT_EQ(list.rows->currentRow(), 1);   // after a load the last row is current
            dialogs.log.clear();
            answer(answers[i]);
            list.load();
            EXPECT_EQ(list.rows->rowCount(), list.rowsAfter[i]);
            expectMessages(dialogs, list.message[i].isEmpty() ? QStringList{} : QStringList{list.message[i]});
        }
    }
    // The key maps: no password kept; "rol" is the role's description; the assignment's
    // idRol is the assignment's own id.
    EXPECT_EQ(FormDetalleUsuario().MemDataset1.columnIndex(u"contrasenaUsuario"), -1);
    answer(lists[1].full);
    CargarDetalleRol();
    EXPECT_EQ(cell(FormDetalleRol().MemDataset1, u"idRol"_s, u"3"_s, u"descripcionRol"_s), u"CAJA"_s);
    answer(lists[2].full);
    CargarDetalleRolUsuario();
    EXPECT_EQ(cell(FormDetalleRolUsuario().MemDataset1, u"idRol"_s, u"15"_s, u"rol"_s), u"CAJA"_s);
    // A description as long as the service keeps (200 characters, accented ones among them)
    // reaches both lists whole.
    const QString longRole = u"Ñ"_s.repeated(100) + u"O"_s.repeated(100);
    answer((u"[{\"idRol\":\"9\",\"rol\":\""_s + longRole + u"\"}]"_s).toUtf8());
    CargarDetalleRol();
    EXPECT_EQ(cell(FormDetalleRol().MemDataset1, u"idRol"_s, u"9"_s, u"descripcionRol"_s), longRole);
    answer((u"[{\"idUsuarioRol\":\"9\",\"rol\":\""_s + longRole + u"\",\"estado\":\"ACTIVO\"}]"_s).toUtf8());
    CargarDetalleRolUsuario();
    EXPECT_EQ(cell(FormDetalleRolUsuario().MemDataset1, u"idRol"_s, u"9"_s, u"rol"_s), longRole);

    // A stopped service: the announcement list says "Ocurrico algun error".
    dialogs.log.clear();
    settings().serverBaseUrl = u"http://127.0.0.1:"_s + QString::number(CaptureServer::closedPort());
    CargarDetalleComunicado();
    expectMessages(dialogs, {u"Ocurrico algun error"_s});
}

// The exact request of every command, and the refusal rule of the three that report success
// without reading their answer.
TEST_F(Captured, CommandBodies)
{
    TFormDetalleUsuario& usuarios = FormDetalleUsuario();
    answer(kUsers);
    CargarDetalleUsuario();

    // New user: typed text upper-cased (ñ too), a "+" in the password, accents encoded.
    usuarios.ToolButton1Click();
    type(child<QLineEdit>(&usuarios, "Edit1"), u"josé peña"_s);
    type(child<QLineEdit>(&usuarios, "Edit2"), u"40x01"_s);   // the x is refused
    type(child<QLineEdit>(&usuarios, "Edit3"), u"70012345"_s);
    type(child<QLineEdit>(&usuarios, "Edit4"), u"j_p@x.bo"_s);
    type(child<QLineEdit>(&usuarios, "Edit5"), u"jpena"_s);
    type(child<QLineEdit>(&usuarios, "Edit6"), u"a+b c"_s);
    EXPECT_EQ(child<QLineEdit>(&usuarios, "Edit1")->text(), u"JOSÉ PEÑA"_s);
    for (const QByteArray& reply : {QByteArray("positivo"), QByteArray("negativo")}) {
        SCOPED_TRACE(reply.toStdString());
        dialogs.log.clear();
        usuarios.Estado = 1;
        answer(reply);
        answer(kUsers);
        usuarios.Button1Click();
        const auto sent = capture.requests();
        const QByteArray insert = sent[sent.size() - 2];
        EXPECT_EQ(pathOf(insert), "/insertarUsuario.php");
        EXPECT_EQ(bodyOf(insert), "nombreCompletoUsuario=JOS%C3%89%20PE%C3%91A&ciUsuario=4001&celularUsuario=70012345"
                                  "&correoElectronicoUsuario=j%5Fp%40x.bo&nombreUsuario=jpena&contrasenaUsuario=a%2Bb%20c");
        EXPECT_EQ(dialogs.messages(), QStringList{reply == "positivo" ? kProcesado : refusedText});
    }

    // Modificar on BETO, a click on ANA, then "Grabar": BETO is changed.
    RowSet& users = usuarios.MemDataset1;
    select(users, u"idUsuario"_s, u"2"_s);
    usuarios.DBGrid1CellClick(u"modificar"_s);
    select(users, u"idUsuario"_s, u"1"_s);
    child<QLineEdit>(&usuarios, "Edit2")->setText(u"555"_s);
    answer("modificado");
    answer(kUsers);
    answer(kUsers);
    usuarios.Button1Click();
    const auto afterModify = capture.requests();
    const QByteArray modify = afterModify[afterModify.size() - 3];
    EXPECT_EQ(pathOf(modify), "/modificarUsuario.php");
    EXPECT_EQ(bodyOf(modify), "idUsuario=2&ciUsuario=555&celularUsuario=&correoElectronicoUsuario=");

    // New role, accepted and refused.
    TFormDetalleRol& roles = FormDetalleRol();
    for (const QByteArray& reply : {QByteArray("positivo"), QByteArray("negativo")}) {
        dialogs.log.clear();
        roles.ToolButton1Click();
        type(child<QLineEdit>(&roles, "Edit1"), u"supervisión"_s);
        answer(reply);
        answer(R"([{"idRol":"3","rol":"CAJA"}])");
        roles.Button1Click();
        const auto sent = capture.requests();
        EXPECT_EQ(pathOf(sent[sent.size() - 2]), "/grabarRolNuevo.php");
        EXPECT_EQ(bodyOf(sent[sent.size() - 2]), "descripcionRol=SUPERVISI%C3%93N");
        EXPECT_EQ(dialogs.messages(), QStringList{reply == "positivo" ? kProcesado : refusedText});
        EXPECT_FALSE(child<QLineEdit>(&roles, "Edit1")->isEnabled());
    }

    // From BETO's roles window the picker grants the current role to BETO, after OK; Cancel
    // posts nothing.
    TFormDetalleRolUsuario& asignaciones = FormDetalleRolUsuario();
    const QByteArray assignment = R"([{"idUsuarioRol":"15","rol":"CAJA","estado":"ACTIVO"}])";
    select(users, u"idUsuario"_s, u"2"_s);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The role list is loaded before the picker opens and again as it shows.
        answer(R"([{"idRol":"3","rol":"CAJA"}])");
        answer(R"([{"idRol":"3","rol":"CAJA"}])");
        if (ok)
            answer("positivo");
        answer(assignment);
        const size_t before = capture.requests().size();
        dialogs.confirmAnswers = {ok};
        dialogs.modalScripts.push_back([](QDialog* w) {
            auto* picker = static_cast<TFormDetalleRol*>(w);
            picker->DBGrid1CellClick(u"seleccionar"_s);
            return picker->result();
        });
        asignaciones.ToolButton1Click();
        const auto sent = capture.requests();
        ASSERT_EQ(sent.size(), before + (ok ? 4 : 3));
        EXPECT_EQ(dialogs.questions().last(), u"Esta seguro que desea adicionar esté rol!!!"_s);
        if (ok) {
            EXPECT_EQ(pathOf(sent[before + 2]), "/insertarRolParaUsuario.php");
            EXPECT_EQ(bodyOf(sent[before + 2]), "idUsuario=2&idRol=3");
        }
        EXPECT_EQ(pathOf(sent.back()), "/detalleRolUsuario.php");
    }

    // Withdraw and reactivate take the assignment's id.
    answer(assignment);
    CargarDetalleRolUsuario();
    EXPECT_EQ(bodyOf(capture.lastRequest()), "idUsuario=2");
    const std::pair<QString, QByteArray> onAssignment[] = {{u"eliminar"_s, "/anularAsignacionRol.php"},
                                                           {u"reactivar"_s, "/reactivarAsignacionRol.php"}};
    for (const auto& [action, path] : onAssignment) {
        answer("eliminado");
        answer(assignment);
        dialogs.log.clear();
        asignaciones.DBGrid1CellClick(action);
        const auto sent = capture.requests();
        EXPECT_EQ(pathOf(sent[sent.size() - 2]), path);
        EXPECT_EQ(bodyOf(sent[sent.size() - 2]), "idUsuarioRol=15");
        EXPECT_EQ(dialogs.messages(), action == u"eliminar" ? QStringList{kEliminado} : QStringList{});
    }

    // New announcement in the name of the administration window's user.
    TFormDetalleComunicado& comunicados = FormDetalleComunicado();
    FormAdministracion().IdUsuario = 12;
    comunicados.ToolButton1Click();
    type(child<QLineEdit>(&comunicados, "Edit1"), u"aviso"_s);
    type(child<QLineEdit>(&comunicados, "Edit2"), u"pago el día 5"_s);
    for (const QByteArray& reply : {QByteArray("positivo"), QByteArray("negativo")}) {
        dialogs.log.clear();
        answer(reply);
        answer("[]");
        comunicados.Button1Click();
        const auto sent = capture.requests();
        EXPECT_EQ(pathOf(sent[sent.size() - 2]), "/insertarComunicado.php");
        EXPECT_EQ(bodyOf(sent[sent.size() - 2]), "tituloComunicado=AVISO&detalleComunicado=PAGO%20EL%20D%C3%8DA%205&idUsuario=12");
        EXPECT_EQ(dialogs.messages(), QStringList{reply == "positivo" ? kProcesado : refusedText});
    }
}

TEST_F(Captured, AnnouncementEntryChecksTitleThenDescription)
{
    TFormDetalleComunicado& comunicados = FormDetalleComunicado();
    comunicados.ToolButton1Click();
    comunicados.Button1Click();
    child<QLineEdit>(&comunicados, "Edit1")->setText(u"T"_s);
    comunicados.Button1Click();
    EXPECT_EQ(dialogs.messages(), (QStringList{u"No se tiene datos en el titulo!!"_s,
                                               u"No se tiene datos en descripción !!"_s}));
    EXPECT_TRUE(capture.requests().empty());
}

// Limits count characters; text typed or pasted past a limit is cut at the limit.
TEST(EditRules, CharactersUpperCaseAndDigits)
{
    ScriptedDialogs dialogs;
    FreshWindows windows;
    TFormDetalleUsuario& usuarios = FormDetalleUsuario();
    usuarios.ToolButton1Click();
    QLineEdit* nombre = child<QLineEdit>(&usuarios, "Edit1");
    const QString ciento99 = QString(199, u'a');
    type(nombre, ciento99 + u"ñ𝔸zz"_s);
    EXPECT_EQ(nombre->text(), QString(199, u'A') + u"Ñ"_s);
    QLineEdit* celular = child<QLineEdit>(&usuarios, "Edit3");
    type(celular, u"1234567890"_s);
    EXPECT_EQ(celular->text(), u"12345678"_s);
    QLineEdit* correo = child<QLineEdit>(&usuarios, "Edit4");
    type(correo, QString(99, u'x') + u"𝔸𝔸"_s);
    EXPECT_EQ(correo->text().toUcs4().size(), 100);
}

class Service : public ServiceTest {
protected:
    Service() : ServiceTest(u"admin"_s) {}
    void SetUp() override
    {
        initTransport();
        CargarDetalleUsuario();
        ASSERT_EQ(users().rowCount(), 10);
    }
    RowSet& users() { return FormDetalleUsuario().MemDataset1; }
};

// A click on each action cell of a user row, in both states.
TEST(UserCells, EachActionInEachState)
{
    struct Case {
        const char* action;
        int id;
        QStringList messages;
        QString estadoAfter;
        QString modal;        // objectName of the window shown, if any
    };
    const Case cases[] = {
        {"rol", 1, {}, u"ACTIVO"_s, u"TFormDetalleRolUsuario"_s},
        {"rol", 8, {u"No se puede asignar roles a un usuario anulado!!!"_s}, u"ANULADO"_s, {}},
        {"eliminar", 2, {kEliminado}, u"ANULADO"_s, {}},
        {"eliminar", 8, {u"El registro ya esta anulado!!!"_s}, u"ANULADO"_s, {}},
        {"modificar", 2, {}, u"ACTIVO"_s, {}},
        {"modificar", 8, {u"El registro esta anulado. No puede modificar registros anulados"_s}, u"ANULADO"_s, {}},
    };
    initTransport();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on user " + std::to_string(c.id));
        ServiceSession service(u"admin"_s);
        ScriptedDialogs dialogs;
        TFormDetalleUsuario& usuarios = FormDetalleUsuario();
        CargarDetalleUsuario();
        select(usuarios.MemDataset1, u"idUsuario"_s, QString::number(c.id));
        usuarios.DBGrid1CellClick(QString::fromLatin1(c.action));

        EXPECT_EQ(dialogs.messages(), c.messages);
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal), c.modal.isEmpty() ? QStringList{} : QStringList{c.modal});
        CargarDetalleUsuario();
        EXPECT_EQ(cell(usuarios.MemDataset1, u"idUsuario"_s, QString::number(c.id), u"estado"_s), c.estadoAfter);
        if (c.modal == u"TFormDetalleRolUsuario") {
            EXPECT_EQ(FormDetalleRolUsuario().windowTitle(), u"Roles del usuario:ADMINISTRADOR GENERAL"_s);
            EXPECT_EQ(FormDetalleRolUsuario().MemDataset1.rowCount(), 1);
        }
        const bool modifying = std::string(c.action) == "modificar" && c.id == 2;
        EXPECT_EQ(usuarios.Estado, modifying ? 2 : 0);
        EXPECT_EQ(child<QPushButton>(&usuarios, "Button1")->isEnabled(), modifying);
        if (modifying) {
            EXPECT_EQ(child<QLineEdit>(&usuarios, "Edit1")->text(), u"ROSA MAMANI QUISPE"_s);
            EXPECT_EQ(child<QLineEdit>(&usuarios, "Edit5")->text(), u"registrador"_s);
            for (const char* edit : {"Edit1", "Edit5", "Edit6"})
                EXPECT_FALSE(child<QLineEdit>(&usuarios, edit)->isEnabled()) << edit;
            for (const char* edit : {"Edit2", "Edit3", "Edit4"})
                EXPECT_TRUE(child<QLineEdit>(&usuarios, edit)->isEnabled()) << edit;
        }
    }
}

// Withdraw and reactivate over the states of multi's assignments (10 ACTIVO, 11 ANULADO):
// the service's answer decides whether the success text shows.
TEST_F(Service, AssignmentCellsOverTheStates)
{
    struct Case {
        const char* action;
        const char* assignment;
        QStringList messages;
        QString estadoAfter;
    };
    const Case cases[] = {
        {"eliminar", "11", {}, u"ANULADO"_s},
        {"reactivar", "10", {}, u"ACTIVO"_s},
        {"eliminar", "10", {kEliminado}, u"ANULADO"_s},
        {"reactivar", "11", {}, u"ACTIVO"_s},
    };
    select(users(), u"idUsuario"_s, u"7"_s);
    TFormDetalleRolUsuario& asignaciones = FormDetalleRolUsuario();
    CargarDetalleRolUsuario();
    ASSERT_EQ(asignaciones.MemDataset1.rowCount(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.assignment);
        dialogs.log.clear();
        select(asignaciones.MemDataset1, u"idRol"_s, QString::fromLatin1(c.assignment));
        asignaciones.DBGrid1CellClick(QString::fromLatin1(c.action));
        EXPECT_EQ(dialogs.messages(), c.messages);
        EXPECT_EQ(cell(asignaciones.MemDataset1, u"idRol"_s, QString::fromLatin1(c.assignment), u"estado"_s),
                  c.estadoAfter);
    }
    // A user without assignments never shows the rows of the one shown before.
    ASSERT_EQ(PostForm(u"/insertarUsuario.php"_s, {u"nombreCompletoUsuario=NUEVO"_s, u"ciUsuario=1"_s,
                                                   u"celularUsuario=1"_s, u"correoElectronicoUsuario=n@x.bo"_s,
                                                   u"nombreUsuario=nuevo"_s, u"contrasenaUsuario=clave"_s}),
              "positivo");
    CargarDetalleUsuario();
    select(users(), u"idUsuario"_s, u"11"_s);
    CargarDetalleRolUsuario();
    EXPECT_EQ(asignaciones.MemDataset1.rowCount(), 0);
}

// A CI of 20 digits and an e-mail of 100 characters come back whole into the boxes.
TEST_F(Service, CiAndEmailRoundTrip)
{
    TFormDetalleUsuario& usuarios = FormDetalleUsuario();
    const QString ci = u"12345678901234567890"_s;
    const QString correo = QString(88, u'ñ') + u"@velunda.bo"_s + u"x"_s;
    ASSERT_EQ(correo.size(), 100);
    select(users(), u"idUsuario"_s, u"3"_s);
    usuarios.DBGrid1CellClick(u"modificar"_s);
    child<QLineEdit>(&usuarios, "Edit2")->setText(ci);
    child<QLineEdit>(&usuarios, "Edit4")->setText(correo);
    usuarios.Button1Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

    select(users(), u"idUsuario"_s, u"3"_s);
    usuarios.DBGrid1CellClick(u"modificar"_s);
    EXPECT_EQ(child<QLineEdit>(&usuarios, "Edit2")->text(), ci);
    EXPECT_EQ(child<QLineEdit>(&usuarios, "Edit4")->text(), correo);
}

// The upload of an announcement's document against the service: the worker's file stays as
// it was, the copy sent passes through the work folder's temporal folder and does not stay,
// and the list shows the stored name at once.
class AnnouncementUpload : public ServiceTest {
protected:
    AnnouncementUpload() : ServiceTest(u"comunicador"_s) {}
    void SetUp() override
    {
        initTransport();
        settings().workFolder = work.path() + u'/';
        FormAdministracion().IdUsuario = userId;
        CargarDetalleComunicado();
        ASSERT_EQ(FormDetalleComunicado().MemDataset1.rowCount(), 3);
    }
    void TearDown() override { settings().workFolder = keptWorkFolder; }

    // Writes a file of the worker's own folder.
    QString chosen(const QString& name, const QByteArray& bytes)
    {
        const QString path = mine.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Clicks "Subir" on the announcement, choosing that file when the dialog opens.
    void subir(int idComunicado, const QString& file)
    {
        dialogs.openFileAnswers.clear();   // an answer a refused click left unused
        if (!file.isEmpty())
            dialogs.openFileAnswers.push_back(file);
        select(FormDetalleComunicado().MemDataset1, u"idComunicado"_s, QString::number(idComunicado));
        FormDetalleComunicado().DBGrid1CellClick(u"subir"_s);
    }
    QString shownDocument(int idComunicado)
    {
        return cell(FormDetalleComunicado().MemDataset1, u"idComunicado"_s, QString::number(idComunicado),
                    u"documentoComunicado"_s);
    }
    QByteArray stored(const QString& documento)
    {
        QFile file(QString::fromStdString(server.documentsDir()) + u'/' + documento);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
    }
    QStringList temporalFiles() const { return QDir(temporalFolder()).entryList(QDir::Files); }
    QStringList myFiles() const { return QDir(mine.path()).entryList(QDir::Files); }

    QTemporaryDir work;
    QTemporaryDir mine;
    const QString keptWorkFolder = settings().workFolder;
};

const QByteArray kInforme = "%PDF-1.4\n% comunicado de prueba\n%%EOF\n";

TEST_F(AnnouncementUpload, WhoMayUploadAndWhatStays)
{
    enum class Then { Uploaded, Nothing, Fails };
    struct Case {
        const char* name;
        int idComunicado;
        bool chooseFile;
        bool staleCopy;      // a copy of that name left in the temporal folder
        bool stopService;
        Then then;
    } const cases[] = {
        {"author, ACTIVO", 1, true, false, false, Then::Uploaded},
        {"not the author", 2, true, false, false, Then::Nothing},
        {"ANULADO", 3, true, false, false, Then::Nothing},
        {"dialog cancelled", 1, false, false, false, Then::Nothing},
        {"a copy an earlier upload left behind is replaced", 1, true, true, false, Then::Uploaded},
        {"service stopped", 1, true, false, true, Then::Fails},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerFixture fresh;   // announcement 1 without a document
        FormAdministracion().IdUsuario = useService(fresh, u"comunicador"_s);
        CargarDetalleComunicado();
        dialogs.log.clear();
        QDir(temporalFolder()).removeRecursively();
        const QString original = chosen(u"informe.pdf"_s, kInforme);
        if (c.staleCopy) {
            ASSERT_TRUE(QDir().mkpath(temporalFolder()));
            QFile stale(temporalFolder() + u"1#informe.pdf"_s);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("viejo");
        }
        if (c.stopService)
            fresh.stop();

        if (c.then == Then::Fails)
            EXPECT_ANY_THROW(subir(c.idComunicado, c.chooseFile ? original : QString()));
        else
            subir(c.idComunicado, c.chooseFile ? original : QString());

        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::OpenFile).size(), c.idComunicado == 1 ? 1 : 0);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(dialogs.questions().isEmpty());
        // The worker's file keeps its name, place and bytes; no copy stays behind.
        EXPECT_EQ(myFiles(), QStringList{u"informe.pdf"_s});
        QFile mineAfter(original);
        ASSERT_TRUE(mineAfter.open(QIODevice::ReadOnly));
        EXPECT_EQ(mineAfter.readAll(), kInforme);
        EXPECT_TRUE(temporalFiles().isEmpty()) << temporalFiles().join(u' ').toStdString();
        if (c.stopService)
            continue;
        // Shown at once, without another load of the list.
        const QString documento = shownDocument(c.idComunicado);
        if (c.then == Then::Uploaded) {
            ASSERT_FALSE(documento.isEmpty());
            QFile storedFile(QString::fromStdString(fresh.documentsDir()) + u'/' + documento);
            ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(storedFile.readAll(), kInforme);
        } else if (c.idComunicado == 1) {
            EXPECT_TRUE(documento.isEmpty());
        }
    }
}

// A corrected file of the same name replaces the document after a question; one of another
// name replaces it too, and the old document goes.
TEST_F(AnnouncementUpload, ANewUploadReplacesTheDocumentAfterAQuestion)
{
    subir(1, chosen(u"Carnets 2024.pdf"_s, kInforme));
    const QString first = shownDocument(1);
    ASSERT_EQ(stored(first), kInforme);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    const QByteArray corrected = "%PDF-1.4\n% corregido\n%%EOF\n";
    const QString question = u"El comunicado ya tiene el documento "_s + first + u". ¿Desea reemplazarlo?"_s;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogs.log.clear();
        dialogs.confirmAnswers = {ok};
        subir(1, chosen(u"Carnets 2024.pdf"_s, corrected));
        EXPECT_EQ(dialogs.questions(), QStringList{question});
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::OpenFile).size(), ok ? 1 : 0);
        EXPECT_TRUE(dialogs.errors().isEmpty());
        EXPECT_EQ(shownDocument(1), first);
        EXPECT_EQ(stored(first), ok ? corrected : kInforme);
    }
    EXPECT_EQ(myFiles(), QStringList{u"Carnets 2024.pdf"_s});

    dialogs.confirmAnswers = {true};
    subir(1, chosen(u"otro.pdf"_s, kInforme));
    const QString second = shownDocument(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(stored(second), kInforme);
    EXPECT_EQ(stored(first), "(absent)");
    EXPECT_TRUE(temporalFiles().isEmpty());
}

// The announcement's author is read strictly as a number: an empty or other text is nobody,
// also for a user whose id would read as 0.
TEST_F(Captured, AuthorIsAStrictDecimal)
{
    FormAdministracion().IdUsuario = 0;
    for (const char* author : {"\"\"", "\"x\"", "\"0x0\"", "null"}) {
        SCOPED_TRACE(author);
        answer("[{\"idComunicado\":1,\"idUsuario\":" + QByteArray(author) + ",\"estadoComunicado\":\"ACTIVO\"}]");
        CargarDetalleComunicado();
        ASSERT_EQ(FormDetalleComunicado().MemDataset1.rowCount(), 1);
        FormDetalleComunicado().DBGrid1CellClick(u"subir"_s);
        EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Shown::OpenFile).isEmpty());
    }
    answer(R"([{"idComunicado":1,"idUsuario":"0","estadoComunicado":"ACTIVO"}])");
    CargarDetalleComunicado();
    FormDetalleComunicado().DBGrid1CellClick(u"subir"_s);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::OpenFile).size(), 1);
}

// The role list opened from the administration menu only views and adds roles: after a user
// window touched BETO and was closed, "Seleccionar" is absent and a click on it grants nothing.
// After a pick from a roles window, the list is a plain list again.
TEST_F(Captured, TheMenusRoleListGrantsToNoOne)
{
    answer(kUsers);
    CargarDetalleUsuario();
    select(FormDetalleUsuario().MemDataset1, u"idUsuario"_s, u"2"_s);

    const auto seleccionarHidden = [](TFormDetalleRol* picker) {
        auto* grid = child<DataGrid>(picker, "DBGrid1");
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == u"Seleccionar")
                return grid->isColumnHidden(c);
        ADD_FAILURE() << "no Seleccionar column";
        return false;
    };
    const auto clickSeleccionar = [&](QDialog* w) {
        auto* picker = static_cast<TFormDetalleRol*>(w);
        EXPECT_TRUE(seleccionarHidden(picker));
        picker->DBGrid1CellClick(u"seleccionar"_s);
        return int(QDialog::Rejected);
    };
    const QByteArray roles = R"([{"idRol":"3","rol":"CAJA"}])";
    answer(roles);
    answer(roles);
    const size_t before = capture.requests().size();
    dialogs.confirmAnswers = {true};
    dialogs.modalScripts.push_back(clickSeleccionar);
    child<QAction>(&FormAdministracion(), "Rol")->trigger();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::Modal), QStringList{u"TFormDetalleRol"_s});
    const auto sent = capture.requests();
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(pathOf(sent[before]), "/detalleRol.php");
    EXPECT_EQ(pathOf(sent[before + 1]), "/detalleRol.php");
    EXPECT_TRUE(dialogs.questions().isEmpty());

    // A pick from BETO's roles window, cancelled: the column shows while picking only.
    answer(roles);
    answer(roles);
    answer("[]");
    dialogs.modalScripts.push_back([&](QDialog* w) {
        EXPECT_FALSE(seleccionarHidden(static_cast<TFormDetalleRol*>(w)));
        return int(QDialog::Rejected);
    });
    FormDetalleRolUsuario().ToolButton1Click();
    answer(roles);
    answer(roles);
    dialogs.modalScripts.push_back(clickSeleccionar);
    child<QAction>(&FormAdministracion(), "Rol")->trigger();
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_NE(pathOf(capture.lastRequest()), "/insertarRolParaUsuario.php");
}

} // namespace

namespace {

// Ayuda > Acerca de, chosen with the mouse: a box with the program, its version and the
// service it talks to.
TEST_F(Captured, AyudaOpensAnAcercaDeBox)
{
    TFormAdministracion& admin = FormAdministracion();
    admin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&admin));
    auto* bar = child<QMenuBar>(&admin, "MainMenu1");
    auto* ayuda = child<QMenu>(&admin, "Ayuda");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(ayuda->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ayuda));
    ASSERT_EQ(ayuda->actions().size(), 1);
    QAction* acercaDe = ayuda->actions().front();
    EXPECT_EQ(acercaDe->text(), u"Acerca de"_s);
    QTest::mouseClick(ayuda, Qt::LeftButton, {}, ayuda->actionGeometry(acercaDe).center());
    const QStringList shown = dialogs.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Acerca de Velunda"_s)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(applicationTitle()));
    EXPECT_TRUE(shown[0].contains(QRegularExpression(u"Versión \\d+\\.\\d+"_s)));
    EXPECT_TRUE(shown[0].contains(u"Servicio: "_s + capture.baseUrl()));
    admin.hide();
}

// Enter in the box presses "Grabar"; Enter on a focused "Cancelar" cancels.
TEST_F(Captured, EnterPressesGrabarOrTheFocusedCancelar)
{
    TFormDetalleRol& roles = FormDetalleRol();
    answer(R"([{"idRol":"3","rol":"CAJA"}])");
    roles.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roles));
    roles.ToolButton1Click();
    QLineEdit* edit = child<QLineEdit>(&roles, "Edit1");
    type(edit, u"tesoreria"_s);
    const size_t before = capture.requests().size();
    answer("positivo");
    answer(R"([{"idRol":"3","rol":"CAJA"}])");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(capture.requests().size(), before + 2);
    EXPECT_EQ(bodyOf(capture.requests()[before]), "descripcionRol=TESORERIA");

    roles.ToolButton1Click();
    type(edit, u"otro"_s);
    auto* cancelar = child<QPushButton>(&roles, "Button2");
    cancelar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancelar, Qt::Key_Return);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(capture.requests().size(), before + 2);
    roles.hide();
}

} // namespace
